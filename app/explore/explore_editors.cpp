/*
 * Provides the Explore window's date and time spin editors, which report picks as signals instead
 * of changing their own value when stepped. A typing_ flag is set on each keystroke and cleared
 * when editing ends or the value changes. While it is set, ShowDate and ShowTime do not overwrite
 * the user's half-typed text. Those two setters block signals, so a value set by the window is not
 * echoed back as a pick. Each stepBy emits the target date, or a count of seconds, and leaves the
 * shown value to the window.
 */
#include "app/explore/explore_editors.h"

#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>

#include "ui/dialogs/datetime_conversion.h"

namespace horavel {

namespace {

// The locale's short date with the year in full: the explored instant may lie
// in any century.
QString DateFormat() {
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  // "dd.MM.yy" becomes "dd.MM.yyyy". A format that already has "yyyy" is left alone, since the
  // replace would otherwise give eight y's.
  if (!format.contains("yyyy")) format.replace("yy", "yyyy");
  return format;
}

template <typename Editor>
void Prepare(Editor* editor) {
  // Typed text counts when the edit ends (Enter or leaving the field), not at
  // every keystroke.
  editor->setKeyboardTracking(false);
}

}  // namespace

TExploreDateEdit::TExploreDateEdit(QWidget* parent) : QDateEdit(parent) {
  Prepare(this);
  setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
  setDisplayFormat(DateFormat());
  setCalendarPopup(true);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { typing_ = true; });
  connect(this, &QAbstractSpinBox::editingFinished, this, [this] { typing_ = false; });
  // With keyboard tracking off, this fires for a finished typed edit and for a calendar choice. It
  // does not fire for ShowDate, whose signals are blocked.
  connect(this, &QDateEdit::dateChanged, this, [this](QDate date) {
    typing_ = false;
    emit DatePicked(date);
  });
}

void TExploreDateEdit::ShowDate(QDate value) {
  // While the field has focus and the user has typed, the partly typed text wins over the shown
  // instant.
  if (typing_ && hasFocus()) return;
  typing_ = false;
  const QSignalBlocker blocker(this);
  setDate(value);
}

// The date is never set here. On the day section, 1 March minus one step gives the last day of
// February. QDate clamps a month step from 31 January to the end of February.
void TExploreDateEdit::stepBy(int steps) {
  QDate value = date();
  switch (currentSection()) {
    case MonthSection:
      value = value.addMonths(steps);
      break;
    case YearSection:
      value = value.addYears(steps);
      break;
    default:
      value = value.addDays(steps);
      break;
  }
  // A step outside the range, such as year 9999 plus one, emits nothing.
  if (value.isValid() && value >= minimumDate() && value <= maximumDate()) emit DatePicked(value);
}

QAbstractSpinBox::StepEnabled TExploreDateEdit::stepEnabled() const {
  // A read-only editor shows no usable step arrows.
  return isReadOnly() ? StepNone : StepUpEnabled | StepDownEnabled;
}

TExploreTimeEdit::TExploreTimeEdit(QWidget* parent) : QTimeEdit(parent) {
  Prepare(this);
  setDisplayFormat(TimeFormatWithoutZone(QLocale(), QLocale::LongFormat));
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { typing_ = true; });
  connect(this, &QAbstractSpinBox::editingFinished, this, [this] { typing_ = false; });
  connect(this, &QTimeEdit::timeChanged, this, [this](QTime time) {
    typing_ = false;
    emit TimePicked(time);
  });
}

void TExploreTimeEdit::ShowTime(QTime value) {
  if (typing_ && hasFocus()) return;
  typing_ = false;
  const QSignalBlocker blocker(this);
  setTime(value);
}

// Each section maps to its length in seconds, with the AM/PM section moving by twelve hours. Three
// steps on the minutes give Stepped(180); any other section does nothing.
void TExploreTimeEdit::stepBy(int steps) {
  int unit = 0;
  switch (currentSection()) {
    case HourSection:
      unit = 3600;
      break;
    case MinuteSection:
      unit = 60;
      break;
    case SecondSection:
      unit = 1;
      break;
    case AmPmSection:
      unit = 43200;
      break;
    default:
      break;
  }
  if (unit != 0) emit Stepped(steps * unit);
}

QAbstractSpinBox::StepEnabled TExploreTimeEdit::stepEnabled() const {
  return isReadOnly() ? StepNone : StepUpEnabled | StepDownEnabled;
}

}  // namespace horavel
