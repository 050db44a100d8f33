#include "app/explore/tkvtzexploredlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "app/clock/tclock.h"
#include "app/explore/explore_editors.h"
#include "app/explore/explore_placement.h"
#include "ui/dialogs/datetime_conversion.h"
#include "ui/dialogs/help_pages.h"

namespace horavel {

namespace {

// The smallest window, and the height of a row unless the font needs more.
constexpr QSize kSmallest(526, 330);
constexpr int kRowHeight = 24;
const QColor kEventColour(0, 0, 255);

QString Utf8(const std::string& text) {
  return QString::fromStdString(text);
}

QDateTime WallDateTime(KvTime wall) {
  return DateTimeToQDateTime(KvTimeToDateTime(wall));
}

// The grid's cells with a line under each row and none between the columns.
class RowLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(option.palette.color(QPalette::Midlight));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
  }
};

}  // namespace

TKvTzExploreDlg::TKvTzExploreDlg(QWidget* owner) : TKvStdDlg(owner) {
  setObjectName("TKvTzExploreDlg");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle("Explore Past, Present or Future");
  Label1->setText({});

  Date = new QGroupBox("&Date", MainPanel);
  Date->setObjectName("Date");
  Date->setToolTip("Select a Date");
  auto* dateLayout = new QHBoxLayout(Date);
  Now1 = new QCheckBox("Now", Date);
  Now1->setObjectName("Now1");
  Now1->setChecked(true);
  Label2 = new QLabel(Date);
  Label2->setObjectName("Label2");
  Label2->setToolTip("Start/Stop Display");
  DateEdt = new TExploreDateEdit(Date);
  DateEdt->setObjectName("DateEdt");
  DateEdt->setToolTip("Enter a date here");
  dateLayout->addWidget(Now1);
  dateLayout->addWidget(Label2);
  dateLayout->addWidget(DateEdt, 1);

  Time = new QGroupBox("&Time", MainPanel);
  Time->setObjectName("Time");
  Time->setToolTip("Select a Time");
  auto* timeLayout = new QGridLayout(Time);
  DS = new QCheckBox("Daylight (Summer) Time", Time);
  DS->setObjectName("DS");
  DS->setEnabled(false);
  TimeEdt = new TExploreTimeEdit(Time);
  TimeEdt->setObjectName("TimeEdt");
  TimeEdt->setToolTip("Enter a time here");
  Zone1 = new QLabel(Time);
  Zone1->setObjectName("Zone1");
  Zone1->setAlignment(Qt::AlignCenter);
  Zone1->setToolTip("Start/Stop Display");
  timeLayout->addWidget(DS, 0, 0, 1, 2);
  timeLayout->addWidget(TimeEdt, 1, 0);
  timeLayout->addWidget(Zone1, 1, 1);
  // The label takes the group's label-click shortcut: Alt+D and Alt+T go to
  // the editors.
  Date->setFocusProxy(DateEdt);
  Time->setFocusProxy(TimeEdt);

  auto* groups = new QHBoxLayout;
  groups->addWidget(Date, 1);
  groups->addWidget(Time, 1);
  MainLayout()->addLayout(groups);

  TabControl1 = new QTabBar(MainPanel);
  TabControl1->setObjectName("TabControl1");
  TabControl1->setExpanding(false);
  // Every caption in full: the tab bar's width is the window's least width.
  TabControl1->setUsesScrollButtons(false);
  TabControl1->setElideMode(Qt::ElideNone);
  for (const char* caption : kExploreTabCaptions) TabControl1->addTab(caption);
  TabControl1->setCurrentIndex(kExploreCivil);
  MainLayout()->addWidget(TabControl1);

  StringGrid1 = new QTableWidget(kExploreMinRows, 2, MainPanel);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  // The first column as wide as its widest text (FitContent), the second
  // takes the rest.
  StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  StringGrid1->horizontalHeader()->setStretchLastSection(true);
  StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
  StringGrid1->setShowGrid(false);
  StringGrid1->setWordWrap(false);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setItemDelegate(new RowLineDelegate(StringGrid1));
  StringGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
  StringGrid1->installEventFilter(this);
  MainLayout()->addWidget(StringGrid1, 1);

  Copy1 = new QAction("Copy", this);
  Copy1->setObjectName("Copy1");
  Copy1->setShortcut(QKeySequence::Copy);
  Copy1->setShortcutContext(Qt::WindowShortcut);
  StringGrid1->addAction(Copy1);

  // No OK in this window; Cancel closes it.
  OKBtn->hide();
  OKBtn->setDefault(false);
  SpecialBtn->hide();
  CancelBtn->setText("Close");
  CancelBtn->setToolTip("Close this window");

  connect(Now1, &QCheckBox::clicked, this, &TKvTzExploreDlg::NowClicked);
  // A row chosen on one tab means nothing on the next.
  connect(TabControl1, &QTabBar::currentChanged, this, [this] {
    StringGrid1->selectionModel()->clear();
    emit TabChanged();
  });
  connect(DateEdt, &TExploreDateEdit::DatePicked, this, &TKvTzExploreDlg::DateEdtChange);
  connect(TimeEdt, &TExploreTimeEdit::TimePicked, this, &TKvTzExploreDlg::TimeEdtChange);
  connect(TimeEdt, &TExploreTimeEdit::Stepped, this, &TKvTzExploreDlg::TimeEdtStepped);
  connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { StringGrid1MouseUp(row); });
  connect(Copy1, &QAction::triggered, this, &TKvTzExploreDlg::CopyClick);
  connect(HelpBtn, &QPushButton::clicked, this, [] { OpenHelpPage(kHelpExplore); });
  // Every way of closing ends in finished(): the Close button, Escape and
  // the title bar's close button.
  connect(this, &QDialog::finished, this, &TKvTzExploreDlg::Closed);

  SetClientSize(kSmallest.width(), kSmallest.height());
  FitContent({});  // the tab bar's width until the first tables come
}

bool TKvTzExploreDlg::NowChecked() const {
  return Now1->isChecked();
}

void TKvTzExploreDlg::SetNowChecked(bool checked) {
  Now1->setChecked(checked);
}

void TKvTzExploreDlg::FillExploreTables(TClock& selected) {
  ExploreSubject clock;
  clock.Place = selected;
  clock.NowRec = selected.NowRec;
  clock.NextRec = selected.NextRec;
  clock.Sky = &selected;
  Fill(clock);
}

void TKvTzExploreDlg::Fill(const ExploreSubject& clock) {
  Label1->setText(Utf8(ExplorePlaceText(clock)));

  shown_ = clock.NowRec;
  filled_ = true;
  const QDateTime wall = WallDateTime(shown_.Wall);
  DateEdt->ShowDate(wall.date());
  TimeEdt->ShowTime(wall.time());
  Zone1->setText(QString::fromUtf8(shown_.Abbreviation));
  Label2->setText(FormatShortDayName(shown_.Wall));
  DS->setChecked(shown_.IsDaylight());

  // Every tab's rows, so that the window fits them all and keeps its size
  // from tab to tab.
  std::array<std::vector<ExploreRow>, kExploreTabCount> tables;
  for (int tab = 0; tab < kExploreTabCount; ++tab) tables[tab] = FillExploreRows(tab, clock, QLocale());
  const int current = std::clamp(TabControl1->currentIndex(), 0, kExploreTabCount - 1);
  const std::vector<ExploreRow>& rows = tables[current];
  const int count = static_cast<int>(rows.size());
  if (StringGrid1->rowCount() != count) StringGrid1->setRowCount(count);
  RowTime.assign(rows.size(), KvTime::Max());
  for (int row = 0; row < count; ++row) {
    const ExploreRow& r = rows[row];
    RowTime[row] = r.RowTime;
    for (int column = 0; column < 2; ++column) {
      QTableWidgetItem* item = StringGrid1->item(row, column);
      if (!item) {
        item = new QTableWidgetItem;
        StringGrid1->setItem(row, column, item);
      }
      const QString text = Utf8(column == 0 ? r.Left : r.Right);
      if (item->text() != text) item->setText(text);
    }
    // Rows that name an event are blue, and a click moves there.
    StringGrid1->item(row, 1)->setForeground(r.HasInstant() ? QBrush(kEventColour) : QBrush());
    // An empty row can be neither selected nor reached with the arrow keys.
    const Qt::ItemFlags flags = r.Left.empty() && r.Right.empty()
                                    ? Qt::NoItemFlags
                                    : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    for (int column = 0; column < 2; ++column) {
      if (StringGrid1->item(row, column)->flags() != flags) StringGrid1->item(row, column)->setFlags(flags);
    }
  }
  // The rows move as the explored day changes (the Moon's): a selection
  // left on a row that became empty goes.
  const int selected = StringGrid1->currentRow();
  if (selected >= 0 && !(StringGrid1->item(selected, 0)->flags() & Qt::ItemIsSelectable))
    StringGrid1->selectionModel()->clear();
  FitContent(tables);
  update();
}

// The grid as wide as the widest cell of any tab and as tall as the longest
// tab, so that no tab scrolls or cuts a text, with the window's smallest
// size following; only a screen too low for every row leaves a scroll bar.
// While the window is open the sizes only grow: the texts of durations
// lengthen and shorten by a digit as the seconds pass, and the columns stay.
void TKvTzExploreDlg::FitContent(const std::array<std::vector<ExploreRow>, kExploreTabCount>& tables) {
  const QFontMetrics metrics(StringGrid1->font());
  // The item views' margin on each side of a cell's text (Qt's common style).
  const int margin = 2 * (StringGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, StringGrid1) + 1);
  std::array<int, 2>& widths = widest_;
  int& rows = longest_;
  for (const std::vector<ExploreRow>& table : tables) {
    rows = std::max(rows, static_cast<int>(table.size()));
    for (const ExploreRow& row : table) {
      widths[0] = std::max(widths[0], metrics.horizontalAdvance(Utf8(row.Left)) + margin);
      widths[1] = std::max(widths[1], metrics.horizontalAdvance(Utf8(row.Right)) + margin);
    }
  }
  QHeaderView* columns = StringGrid1->horizontalHeader();
  if (columns->sectionSize(0) != widths[0]) columns->resizeSection(0, widths[0]);
  // A line of text with a little air above and below.
  const int rowHeight = std::max(kRowHeight, metrics.height() + 4);
  if (StringGrid1->verticalHeader()->defaultSectionSize() != rowHeight)
    StringGrid1->verticalHeader()->setDefaultSectionSize(rowHeight);

  const int frame = 2 * StringGrid1->frameWidth();
  QSize grid(widths[0] + widths[1] + frame, rows * rowHeight + frame);
  const auto windowMinimum = [&] {
    StringGrid1->setMinimumSize(grid);
    // The panels' cached sizes are brought up to date at once, not at the
    // next layout request.
    MainPanel->updateGeometry();
    layout()->activate();
    return layout()->totalMinimumSize().expandedTo(kSmallest);
  };
  QSize least = windowMinimum();
  if (const QScreen* shown = screen()) {
    const QMargins outer = FrameMargins();
    const int room = shown->availableGeometry().height() - outer.top() - outer.bottom();
    if (least.height() > room) {
      // The rows scroll: the grid gives up the height, and takes the width
      // of its scroll bar.
      grid.rwidth() += StringGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, StringGrid1);
      grid.rheight() = std::max(rowHeight + frame, grid.height() - (least.height() - room));
      least = windowMinimum();
    }
  }
  if (minimumSize() == least) return;
  const QSize before = size();
  setMinimumSize(least);  // a smaller window grows to it
  if (size() != before) KeepOnScreens();
}

QString TKvTzExploreDlg::TabText() const {
  QString text;
  for (int row = 0; row < StringGrid1->rowCount(); ++row) {
    const QTableWidgetItem* left = StringGrid1->item(row, 0);
    const QTableWidgetItem* right = StringGrid1->item(row, 1);
    text += (left ? left->text() : QString()) + '\t' + (right ? right->text() : QString()) + '\n';
  }
  return text;
}

void TKvTzExploreDlg::ShowWindow() {
  show();
  raise();
}

void TKvTzExploreDlg::HideWindow() {
  hide();
}

void TKvTzExploreDlg::BringToFront() {
  show();
  raise();
  activateWindow();
}

void TKvTzExploreDlg::KeepPlacement(const QRect& saved, std::function<void(const QRect&)> placed) {
  if (!saved.isEmpty()) {
    // Placed once, before the window is made: that position is its frame's.
    const QRect place = PlaceOnScreens(saved, minimumSize(), FrameMargins(), AvailableScreens());
    resize(place.size());
    move(place.topLeft());
  }
  placed_ = std::move(placed);
}

// Only a shown window's place is its own: a hidden one's events come from
// the window system's bookkeeping.
void TKvTzExploreDlg::TellPlacement() {
  if (placed_ && isVisible()) placed_(QRect(pos(), size()));
}

void TKvTzExploreDlg::moveEvent(QMoveEvent* event) {
  TKvStdDlg::moveEvent(event);
  // Once the window manager has framed the window it opened, its title bar
  // is checked against the screens with the real frame: placed or resized
  // before, X11 may have put the window's inside where its frame was meant
  // to go.
  if (checkFramed_ && FramedNow()) {
    checkFramed_ = false;
    KeepOnScreens();
  }
  TellPlacement();
}

void TKvTzExploreDlg::resizeEvent(QResizeEvent* event) {
  TKvStdDlg::resizeEvent(event);
  TellPlacement();
}

QList<QRect> TKvTzExploreDlg::AvailableScreens() {
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens.append(screen->availableGeometry());
  return screens;
}

void TKvTzExploreDlg::KeepOnScreens() {
  const QRect placed = PlaceOnScreens(QRect(pos(), size()), minimumSize(), FrameMargins(), AvailableScreens());
  if (placed.size() != size()) resize(placed.size());
  if (placed.topLeft() != pos()) move(placed.topLeft());
}

bool TKvTzExploreDlg::FramedNow() const {
  return frameGeometry() != geometry();
}

void TKvTzExploreDlg::showEvent(QShowEvent* event) {
  TKvStdDlg::showEvent(event);
  TellPlacement();
  // Opened again: fitted afresh to what it shows now.
  if (!event->spontaneous()) {
    widest_ = {};
    longest_ = kExploreMinRows;
    checkFramed_ = true;
  }
}

void TKvTzExploreDlg::SetStayOnTop(bool onTop) {
  const Qt::WindowFlags flags =
      onTop ? windowFlags() | Qt::WindowStaysOnTopHint : windowFlags() & ~Qt::WindowStaysOnTopHint;
  if (QWindow* window = windowHandle()) {
    // As for the strip: the native window changes in place, without being
    // hidden and made again.
    overrideWindowFlags(flags);
    window->setFlags(flags);
  } else {
    setWindowFlags(flags);
  }
}

bool TKvTzExploreDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      StringGrid1MouseUp(StringGrid1->currentRow());
      return true;
    }
    // The whole tab, not only the grid's current cell.
    if (key->matches(QKeySequence::Copy)) {
      CopyClick();
      return true;
    }
  }
  return TKvStdDlg::eventFilter(watched, event);
}

// The picked date at the explored time of day (Universal Time): h days on.
void TKvTzExploreDlg::DateEdtChange(QDate picked) {
  if (!filled_ || !picked.isValid()) return;
  const qint64 days = WallDateTime(shown_.Wall).date().daysTo(picked);
  if (days != 0) emit InstantPicked(shown_.Ut + static_cast<double>(days) * KvTime::UnitsPerDay);
}

// The explored date at the picked time of day, to the nearest second.
void TKvTzExploreDlg::TimeEdtChange(QTime picked) {
  if (!filled_ || !picked.isValid()) return;
  const double shownSeconds = shown_.Wall.TimeOfDay() / KvTime::UnitsPerSecond;
  const double seconds = std::floor(picked.msecsSinceStartOfDay() / 1000.0 - shownSeconds + 0.5);
  if (seconds != 0) emit InstantPicked(shown_.Ut + seconds * KvTime::UnitsPerSecond);
}

void TKvTzExploreDlg::TimeEdtStepped(int seconds) {
  if (filled_) emit InstantPicked(shown_.Ut + seconds * KvTime::UnitsPerSecond);
}

void TKvTzExploreDlg::StringGrid1MouseUp(int row) {
  if (row < 0 || row >= static_cast<int>(RowTime.size()) || RowTime[row].IsNever()) return;
  emit InstantPicked(RowTime[row]);
}

void TKvTzExploreDlg::CopyClick() {
  QApplication::clipboard()->setText(TabText());
}

}  // namespace horavel
