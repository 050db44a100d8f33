// The location dialog's search field: after each key, the places of every
// country that match the text ("tok" offers "Tokyo, Japan"), best first;
// choosing one selects its country and city as if the user had picked them
// in the lists.
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>

#include "engine/places/kvcountry.h"
#include "engine/places/kvgeoname.h"
#include "engine/places/place_finder.h"
#include "ui/dialogs/kvviewfromdlg.h"
#include "ui/dialogs/place_list_model.h"

namespace horavel {

namespace {

constexpr int kPlaceRole = Qt::UserRole + 1;

// Return in the search field chooses the match shown first (or the one
// selected in the list) instead of pressing the dialog's default button;
// with no match it is the dialog's Return.
class ReturnChoosesAMatch : public QObject {
 public:
  ReturnChoosesAMatch(QObject* parent, std::function<bool()> choose) : QObject(parent), choose_(std::move(choose)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    return choose_();
  }

 private:
  std::function<bool()> choose_;
};

}  // namespace

void TKvViewFromDlg::CreateSearch() {
  matches_ = new QStandardItemModel(this);
  auto* completer = new QCompleter(matches_, this);
  completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);  // the matches are ours, ranked
  completer->setMaxVisibleItems(kDefaultPlaceMatches);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  Search->setCompleter(completer);
  connect(Search, &QLineEdit::textEdited, this, &TKvViewFromDlg::SearchEdited);
  connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
          [this](const QModelIndex& index) { ChooseSearchResult(index.data(kPlaceRole).toInt()); });
  Search->installEventFilter(new ReturnChoosesAMatch(Search, [this] {
    const QModelIndex current = Search->completer()->popup()->currentIndex();
    const QModelIndex chosen = current.isValid() ? current : matches_->index(0, 0);
    if (!chosen.isValid()) return false;
    Search->completer()->popup()->hide();
    ChooseSearchResult(chosen.data(kPlaceRole).toInt());
    return true;
  }));
}

void TKvViewFromDlg::SearchEdited(const QString& text) {
  matches_->clear();
  for (const KvPlaceMatch& match : FindPlaces(text.toStdString())) {
    auto* item = new QStandardItem(QString::fromStdString(match.Label));
    item->setData(match.Index, kPlaceRole);
    matches_->appendRow(item);
  }
  if (matches_->rowCount() > 0) {
    Search->completer()->complete();
  } else {
    Search->completer()->popup()->hide();
  }
}

void TKvViewFromDlg::ChooseSearchResult(int place) {
  if (place < 0 || place >= static_cast<int>(Geonames().size())) return;
  // As the user would: the country, then the city in its list.
  const std::string& code = Geonames()[place].CountryCode;
  const int country = FindCountryByCode(code);
  if (country < 0 || SelectedCountry() != country) {
    SelectCountryRow(country);
    FillCityList(code);
  }
  City->setCurrentIndex(cities_->RowOf(place));
  CityChange();
}

}  // namespace horavel
