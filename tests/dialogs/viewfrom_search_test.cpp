// The location dialog's search field with the real GeoNames files: matches
// across every country after each key, and a choice that selects country and
// city as the lists would.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>

#include "engine/places/alternate_names.h"
#include "engine/places/place_label.h"
#include "tests/dialogs/place_tables_suite.h"
#include "ui/dialogs/kvviewfromdlg.h"

namespace horavel {
namespace {

class LocationSearch : public test::PlaceTablesSuite {
 protected:
  static void SetUpTestSuite() {
    PlaceTablesSuite::SetUpTestSuite();
    if (!Geonames().empty()) LoadAlternateNames(kData / "geonames/cities5000.txt");
  }
  static void TearDownTestSuite() {
    ClearAlternateNames();
    PlaceTablesSuite::TearDownTestSuite();
  }

  std::unique_ptr<TKvViewFromDlg> Open() {
    auto dialog = std::make_unique<TKvViewFromDlg>(nullptr, nullptr, nullptr, "Europe/London",
                                                   TKvViewFromDlg::kNewLocationElevation, KvAngle::Deg0(),
                                                   KvAngle::Deg0(), "Europe/London", 0, 0.0, 0.0, grid_);
    dialog->show();
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    return dialog;
  }
  // Types into the search field, key by key, and returns the matches offered.
  static QStringList Find(TKvViewFromDlg& dialog, const QString& text) {
    dialog.Search->setFocus();
    dialog.Search->clear();
    for (const QChar c : text) {
      // QTest spells only ASCII keys; an accented letter comes as its text.
      if (c.unicode() < 128) {
        QTest::keyClick(dialog.Search, c.toLatin1());
      } else {
        QTest::sendKeyEvent(QTest::Click, dialog.Search, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
    QStringList offered;
    QAbstractItemModel* model = dialog.Search->completer()->completionModel();
    for (int i = 0; i < model->rowCount(); ++i) offered << model->index(i, 0).data().toString();
    return offered;
  }
};

TEST_F(LocationSearch, PlacesOfEveryCountryAreFoundAsPeopleTypeThem) {
  auto dialog = Open();
  struct Case {
    const char* typed;
    const char* first;
  } cases[] = {
      {"tok", "Tokyo, Japan"},
      {"munich", "Munich, Germany"},   // 2867714, named in English in the file
      {"peking", "Beijing, China"},    // an alternate name
      {"los angeles", "Los Angeles, CA, United States"},
      {"zurich", "Zürich, Switzerland"},
      {"Zürich", "Zürich, Switzerland"},
      {"sao paulo", "São Paulo, Brazil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const QStringList offered = Find(*dialog, QString::fromUtf8(c.typed));
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(offered.front(), QString::fromUtf8(c.first));
    EXPECT_LE(offered.size(), 20);
    // The lists stay closed whatever is typed, spaces included.
    EXPECT_FALSE(dialog->Country->view()->isVisible());
    EXPECT_FALSE(dialog->City->view()->isVisible());
  }
  const QStringList wohlen = Find(*dialog, "wohlen");
  EXPECT_TRUE(wohlen.contains("Wohlen, AG, Switzerland"));
  EXPECT_TRUE(wohlen.contains("Wohlen, BE, Switzerland"));
  dialog->reject();
}

TEST_F(LocationSearch, ReturnChoosesTheFirstMatchAsTheListsWould) {
  auto dialog = Open();
  Find(*dialog, "tok");
  QTest::keyClick(dialog->Search, Qt::Key_Return);
  EXPECT_TRUE(dialog->isVisible());  // Return chose a place; it did not close the dialog
  EXPECT_EQ(dialog->Country->currentText(), "Japan");
  EXPECT_EQ(dialog->City->currentText(), "Tokyo");
  EXPECT_EQ(dialog->Zone, "Asia/Tokyo");
  EXPECT_EQ(dialog->Place().Name, "Tokyo");
  EXPECT_EQ(dialog->Globe.ViewLatitude, dialog->Latitude);

  // The arrow keys and Enter pick another match: the second "wohlen".
  const QStringList offered = Find(*dialog, "wohlen");
  ASSERT_GE(offered.size(), 2);
  QAbstractItemView* popup = dialog->Search->completer()->popup();
  ASSERT_TRUE(popup->isVisible());
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Return);
  EXPECT_EQ(dialog->Country->currentText(), "Switzerland");
  EXPECT_EQ(QString::fromStdString(PlaceLabel(dialog->SelectedCity())), offered[1]);
  dialog->reject();
}

}  // namespace
}  // namespace horavel
