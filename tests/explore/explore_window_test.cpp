// The Explore window on a real strip under an X server: opened from the strip,
// filled for the selected clock, its event rows moving every clock (by the
// mouse and by Enter), its editors stepped with the keyboard and the arrow
// buttons, Copy, stay-on-top, closing back to the present, a clock added
// while the strip shows a past instant; every tab in full at the default
// font, selections only on rows with text, and the window's place kept in
// the settings.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "app/program/explore_attachment.h"
#include "app/explore/explore_editors.h"
#include "app/explore/tkvtzexploredlg.h"
#include "engine/time/iso8601.h"
#include "tests/strip/strip_window_support.h"
#include "ui/dialogs/datetime_conversion.h"
#include "ui/dialogs/kvviewfromdlg.h"

namespace horavel {

void PrintTo(const KvTime& t, std::ostream* out) {
  *out << FormatIsoUt(t) << " (" << t.Value << ")";
}

namespace {

using test::Place;

const std::filesystem::path kData = HORAVEL_SHARED_DATA;

KvTime Ut(int year, int month, int day, int hour, int minute, int second) {
  return KvTime::FromDateTime(year, month, day, hour, minute, second);
}

class ExploreWindowTest : public test::StripWindowTest {
 protected:
  void SetUp() override {
    StripWindowTest::SetUp();
    if (IsSkipped()) return;
    if (!std::filesystem::exists(kData / "VSOP87/VSOP87D.ear") ||
        !std::filesystem::exists(kData / "tz/2026c")) {
      GTEST_SKIP() << "the Sun's series and the tz release are not present in " << kData;
    }
    std::filesystem::create_directories(Folder() / "tz");
    std::filesystem::create_directory_symlink(kData / "VSOP87", Folder() / "VSOP87");
    std::filesystem::create_directory_symlink(kData / "tz/2026c", Folder() / "tz/2026c");
    // Dates and times as horavel-cli explore prints them.
    QLocale::setDefault(QLocale::c());
  }

  // London (home and selected) and Tokyo, with the Explore window open.
  TMainWindow& Open() {
    return Open(WithClocks(
        {Place("London", 51.5074, -0.1278, "Europe/London"), Place("Tokyo", 35.7, 139.7, "Asia/Tokyo")}));
  }
  TMainWindow& Open(const Settings& settings) {
    TMainWindow& w = Start(settings);
    explore = CreateExploreWindow(w);
    w.Details1Click();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(explore));
    return w;
  }

  QString Cell(int row, int column) const {
    const QTableWidgetItem* item = explore->StringGrid1->item(row, column);
    return item ? item->text() : QString();
  }

  void ClickRow(int row) {
    QTableWidget* grid = explore->StringGrid1;
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  }

  // Every clock of the strip shows ut.
  void ExpectStripAt(KvTime ut) {
    for (int i = 0; i < window->ClockCount; ++i) {
      SCOPED_TRACE(window->Clocks[i]->Name);
      EXPECT_EQ(window->Clocks[i]->NowRec.Ut, ut);
    }
  }

  TKvTzExploreDlg* explore = nullptr;
};

TEST_F(ExploreWindowTest, EventRowsMoveTheWholeStripAndClosingReturnsItToNow) {
  TMainWindow& w = Open();
  EXPECT_TRUE(w.ExploreShown);
  EXPECT_TRUE(explore->Now1->isChecked());
  EXPECT_EQ(explore->windowTitle(), "Explore Past, Present or Future");
  EXPECT_EQ(explore->Label1->text(), "London");
  EXPECT_EQ(explore->Zone1->text(), "BST");
  EXPECT_EQ(explore->Label2->text(), "Sat");
  EXPECT_TRUE(explore->DS->isChecked());
  EXPECT_FALSE(explore->DS->isEnabled());
  EXPECT_EQ(explore->DateEdt->date(), QDate(2024, 6, 1));
  EXPECT_EQ(explore->TimeEdt->time(), QTime(13, 0, 0));
  EXPECT_TRUE(explore->OKBtn->isHidden());
  EXPECT_EQ(explore->CancelBtn->text(), "Close");
  ASSERT_EQ(explore->TabControl1->count(), 8);
  EXPECT_EQ(Cell(0, 1), "Europe/London");
  EXPECT_EQ(Cell(5, 1), "Sun 27 Oct 2024  02:00:00 BST");
  const QColor blue(0, 0, 255);
  EXPECT_EQ(explore->StringGrid1->item(5, 1)->foreground().color(), blue);
  EXPECT_EQ(explore->StringGrid1->item(6, 1)->foreground().color(), blue);
  EXPECT_NE(explore->StringGrid1->item(2, 1)->foreground().color(), blue);

  // A row without an instant changes nothing.
  ClickRow(2);
  EXPECT_TRUE(explore->Now1->isChecked());
  ExpectStripAt(test::g_testNow);

  // The next change: every clock moves there, and stays while "Now" is off.
  ClickRow(6);
  EXPECT_FALSE(explore->Now1->isChecked());
  const KvTime change = Ut(2024, 10, 27, 1, 0, 0);
  ExpectStripAt(change);
  EXPECT_EQ(explore->DateEdt->date(), QDate(2024, 10, 27));
  EXPECT_EQ(explore->TimeEdt->time(), QTime(1, 0, 0));
  EXPECT_EQ(explore->Zone1->text(), "GMT");
  EXPECT_FALSE(explore->DS->isChecked());
  test::g_testNow = test::g_testNow + 5 * KvTime::UnitsPerSecond;
  w.RefreshClocks();
  ExpectStripAt(change);

  // Enter on a row acts as a click: the Sun tab's apparent noon of that day.
  QTest::mouseClick(explore->TabControl1, Qt::LeftButton, {},
                    explore->TabControl1->tabRect(kExploreSun).center());
  ASSERT_EQ(explore->TabControl1->currentIndex(), kExploreSun);
  ASSERT_TRUE(Cell(3, 0).startsWith("Apparent Solar Noon, in +"));
  const KvTime noon = explore->RowTime[3];
  explore->StringGrid1->setFocus();
  explore->StringGrid1->setCurrentCell(3, 0);
  QTest::keyClick(explore->StringGrid1, Qt::Key_Return);
  ExpectStripAt(KvTime(15.0 * std::floor(noon.Value / 15.0)));
  EXPECT_TRUE(Cell(3, 0).startsWith("Apparent Solar Noon, in +0s") ||
              Cell(3, 0).startsWith("Apparent Solar Noon, was -0s"))
      << Cell(3, 0).toStdString();

  // Copy: the tab's rows, tab-separated.
  QTest::keyClick(explore->StringGrid1, Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = QApplication::clipboard()->text().split('\n');
  ASSERT_GE(lines.size(), 7);
  EXPECT_EQ(lines[0], "\tSun 27 Oct 2024");
  EXPECT_EQ(lines[3], Cell(3, 0) + '\t' + Cell(3, 1));

  // Stay on top applies to both windows.
  EXPECT_EQ(explore->windowFlags().testFlag(Qt::WindowStaysOnTopHint), w.StayOnTop);
  w.StayonTop1Click();
  EXPECT_EQ(explore->windowFlags().testFlag(Qt::WindowStaysOnTopHint), w.StayOnTop);
  EXPECT_TRUE(explore->isVisible());

  // Closing the window returns the strip to the present.
  explore->CancelBtn->click();
  EXPECT_FALSE(explore->isVisible());
  EXPECT_FALSE(w.ExploreShown);
  EXPECT_TRUE(explore->Now1->isChecked());
  ExpectStripAt(test::g_testNow);
}

// Stepping moves the explored instant by the field's unit and carries into
// the next field; the editors are stepped as the user does, with the keys and
// the time editor's arrow buttons (the date editor has a calendar instead).
TEST_F(ExploreWindowTest, SteppingTheEditorsCarriesAcrossTheirFields) {
  TMainWindow& w = Open();
  enum Input { kKeyUp, kKeyDown, kArrowUp, kArrowDown, kPageUp };
  struct Case {
    const char* what;
    KvTime from;  // London: GMT in March, BST in June (UT + 1 h)
    bool dateEditor;
    QDateTimeEdit::Section section;
    Input input;
    double span;  // expected move, KvTime units
  };
  const double s = KvTime::UnitsPerSecond, day = KvTime::UnitsPerDay;
  const Case cases[] = {
      {"day below the 1st: the previous day", Ut(2024, 3, 1, 12, 0, 0), true, QDateTimeEdit::DaySection,
       kKeyDown, -day},
      {"day past the month's end: the next day", Ut(2024, 2, 29, 12, 0, 0), true, QDateTimeEdit::DaySection,
       kKeyUp, day},
      {"month below January: December of the year before", Ut(2024, 1, 15, 12, 0, 0), true,
       QDateTimeEdit::MonthSection, kKeyDown, -31 * day},
      {"second past 59: the next second", Ut(2024, 6, 1, 9, 59, 59), false, QDateTimeEdit::SecondSection,
       kKeyUp, s},
      {"second below 0: the second before", Ut(2024, 6, 1, 10, 0, 0), false, QDateTimeEdit::SecondSection,
       kArrowDown, -s},
      {"minute past 59: the next hour", Ut(2024, 6, 1, 9, 59, 30), false, QDateTimeEdit::MinuteSection,
       kKeyUp, 60 * s},
      {"hour past 23: the next day", Ut(2024, 6, 1, 22, 30, 0), false, QDateTimeEdit::HourSection, kArrowUp,
       3600 * s},
      {"ten seconds with Page Up", Ut(2024, 6, 1, 9, 59, 55), false, QDateTimeEdit::SecondSection, kPageUp,
       10 * s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.DetailsMoveTo(c.from);
    ExpectStripAt(c.from);
    QDateTimeEdit* editor = c.dateEditor ? static_cast<QDateTimeEdit*>(explore->DateEdt)
                                         : static_cast<QDateTimeEdit*>(explore->TimeEdt);
    editor->setFocus();
    editor->setCurrentSection(c.section);
    switch (c.input) {
      case kKeyUp:
        QTest::keyClick(editor, Qt::Key_Up);
        break;
      case kKeyDown:
        QTest::keyClick(editor, Qt::Key_Down);
        break;
      case kPageUp:
        QTest::keyClick(editor, Qt::Key_PageUp);
        break;
      case kArrowUp:
      case kArrowDown: {
        QStyleOptionSpinBox option;
        option.initFrom(editor);
        option.rect = editor->rect();
        option.subControls = QStyle::SC_All;
        option.frame = editor->hasFrame();
        option.buttonSymbols = editor->buttonSymbols();
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        const QRect arrow = editor->style()->subControlRect(
            QStyle::CC_SpinBox, &option, c.input == kArrowUp ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown,
            editor);
        QTest::mouseClick(editor, Qt::LeftButton, {}, arrow.center());
        break;
      }
    }
    ExpectStripAt(c.from + c.span);
    // The next step moves the same field.
    EXPECT_EQ(editor->currentSection(), c.section);
    const QDateTime wall = QDateTime(explore->DateEdt->date(), explore->TimeEdt->time());
    EXPECT_EQ(wall, DateTimeToQDateTime(KvTimeToDateTime(w.SelectedClock->NowRec.Wall)));
  }

  // A typed time (committed with Enter) keeps the date.
  w.DetailsMoveTo(Ut(2024, 6, 1, 10, 0, 0));
  explore->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(explore));
  explore->TimeEdt->setFocus();
  explore->TimeEdt->setSelectedSection(QDateTimeEdit::HourSection);
  QTest::keyClicks(explore->TimeEdt, "07");
  QTest::keyClick(explore->TimeEdt, Qt::Key_Return);
  ExpectStripAt(Ut(2024, 6, 1, 6, 0, 0));
}

TEST_F(ExploreWindowTest, AClockAddedWhileTheStripShowsThePastStartsAtThatInstant) {
  TMainWindow& w = Open();
  const KvTime past = Ut(1999, 12, 31, 23, 0, 7);
  w.DetailsMoveTo(past);
  ExpectStripAt(past);
  QTimer accept;
  int opened = 0;
  QObject::connect(&accept, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TKvViewFromDlg*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    accept.stop();
    ++opened;
    dialog->OKBtn->click();
  });
  accept.start(10);
  w.AddNewClock();
  ASSERT_EQ(opened, 1);
  ASSERT_EQ(w.ClockCount, 3);
  // The new clock is selected and resolved at the shown instant, so the
  // strip stays there.
  EXPECT_NE(w.SelectedClock, w.HomeClock);
  ExpectStripAt(past);
  EXPECT_FALSE(explore->Now1->isChecked());
}

// Every tab at the default font, for places and days with long rows: the
// captions in full (no scroll buttons), no cell text wider than its column
// (Qt elides a text wider than the column less its margins), every row
// without a scroll bar.
TEST_F(ExploreWindowTest, EveryTabShowsItsCaptionsCellsAndRowsInFull) {
  TMainWindow& w = Open(WithClocks({Place("Adelaide", -34.93, 138.6, "Australia/Adelaide"),
                                    Place("Longyearbyen", 78.22, 15.65, "Arctic/Longyearbyen")}));
  QTableWidget* grid = explore->StringGrid1;
  const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
  struct Case {
    const char* what;
    int clock;
    KvTime ut;
  } cases[] = {
      {"Adelaide in summer time, a change ahead", 0, Ut(2024, 1, 15, 2, 30, 0)},
      {"Adelaide, the Moon's rows of two transits", 0, Ut(2024, 3, 29, 1, 0, 0)},
      {"Longyearbyen in the midnight sun", 1, Ut(2024, 6, 21, 11, 0, 0)},
      {"Longyearbyen in the polar night", 1, Ut(2024, 12, 21, 11, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.SelectedClock = w.Clocks[c.clock];
    w.DetailsMoveTo(c.ut);
    for (int tab = 0; tab < kExploreTabCount; ++tab) {
      SCOPED_TRACE(kExploreTabCaptions[tab]);
      explore->TabControl1->setCurrentIndex(tab);
      QApplication::processEvents();
      QTabBar* tabs = explore->TabControl1;
      EXPECT_LE(tabs->sizeHint().width(), tabs->width());
      for (const QToolButton* arrow : tabs->findChildren<QToolButton*>()) EXPECT_FALSE(arrow->isVisible());
      for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < 2; ++column) {
          const QTableWidgetItem* item = grid->item(row, column);
          const int width = QFontMetrics(item->font()).horizontalAdvance(item->text());
          EXPECT_LE(width + margin, grid->columnWidth(column)) << item->text().toStdString();
        }
      }
      EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
      EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
      const int last = grid->rowCount() - 1;
      EXPECT_LE(grid->rowViewportPosition(last) + grid->rowHeight(last), grid->viewport()->height());
    }
  }
  EXPECT_GE(explore->width(), 526);
  EXPECT_GE(explore->height(), 330);
  // What the content needs fits a 1366 x 768 screen, frame and all.
  EXPECT_LE(explore->minimumWidth() + 8, 1366);
  EXPECT_LE(explore->minimumHeight() + 36, 768);
}

// Only a row with text can hold the selection: not after a tab change that
// leaves the selected row empty (Civil's next change on the Sidereal tab),
// nor by a click or the arrow keys on an empty row.
TEST_F(ExploreWindowTest, TheSelectionIsNeverOnAnEmptyRow) {
  Open();
  QTableWidget* grid = explore->StringGrid1;
  const auto emptyRow = [&](int row) { return Cell(row, 0).isEmpty() && Cell(row, 1).isEmpty(); };
  const auto expectNoneEmpty = [&] {
    for (const QModelIndex& index : grid->selectionModel()->selectedIndexes())
      EXPECT_FALSE(emptyRow(index.row())) << "row " << index.row();
    if (grid->currentRow() >= 0) {
      EXPECT_FALSE(emptyRow(grid->currentRow())) << "row " << grid->currentRow();
    }
  };
  for (int from = 0; from < kExploreTabCount; ++from) {
    explore->TabControl1->setCurrentIndex(from);
    int last = grid->rowCount() - 1;
    while (last > 0 && emptyRow(last)) --last;
    for (int to = 0; to < kExploreTabCount; ++to) {
      if (to == from) continue;
      SCOPED_TRACE(std::string(kExploreTabCaptions[from]) + " to " + kExploreTabCaptions[to]);
      explore->TabControl1->setCurrentIndex(from);
      grid->setCurrentCell(last, 0);
      ASSERT_TRUE(grid->selectionModel()->isRowSelected(last));
      explore->TabControl1->setCurrentIndex(to);
      expectNoneEmpty();
    }
  }

  explore->TabControl1->setCurrentIndex(kExploreCivil);
  ASSERT_TRUE(emptyRow(1));
  grid->clearSelection();
  ClickRow(1);
  EXPECT_TRUE(grid->selectionModel()->selectedIndexes().isEmpty());
  grid->setFocus();
  grid->setCurrentCell(0, 0);
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->currentRow(), 2);
  expectNoneEmpty();
}

// The window opens where it was saved, pulled back onto the screen and grown
// to its content when the saved place is off every screen and too small, and
// the place it has when the strip saves is read back.
TEST_F(ExploreWindowTest, ItsPlaceIsKeptInTheSettingsAndPulledBackOntoTheScreen) {
  Settings s = WithClocks({Place("London", 51.5074, -0.1278, "Europe/London")});
  s.exploreX = 9000;
  s.exploreY = -4000;
  s.exploreW = 200;
  s.exploreH = 100;
  TMainWindow& w = Open(s);
  QApplication::processEvents();
  const QRect screen = explore->screen()->availableGeometry();
  const QRect title(explore->frameGeometry().topLeft(), QSize(explore->frameGeometry().width(), 32));
  EXPECT_TRUE(screen.contains(title)) << title.x() << "," << title.y() << " on " << screen.width() << "x"
                                      << screen.height();
  EXPECT_GE(explore->width(), 526);
  EXPECT_GE(explore->height(), 330);
  EXPECT_EQ(explore->size(), explore->minimumSize());

  const QRect moved(120, 90, explore->width() + 60, explore->height() + 40);
  explore->move(moved.topLeft());
  explore->resize(moved.size());
  explore->CancelBtn->click();
  ASSERT_TRUE(w.SaveSettings());
  const Settings saved = Settings::Load(SettingsPath());
  EXPECT_EQ(QRect(saved.exploreX, saved.exploreY, saved.exploreW, saved.exploreH), moved);

  // The next start puts it back there.
  window.reset();  // the Explore window with it
  explore = nullptr;
  window = std::make_unique<TMainWindow>(Folder());
  window->FormShow();
  explore = CreateExploreWindow(*window);
  window->Details1Click();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(explore));
  QApplication::processEvents();
  EXPECT_EQ(QRect(explore->pos(), explore->size()), moved);
}

}  // namespace
}  // namespace horavel
