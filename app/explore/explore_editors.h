// The Explore window's date and time editors. A step (an arrow button, the
// Up and Down keys, Page Up and Page Down, the mouse wheel) moves the explored
// instant by whole units of the field under the cursor and carries into the
// next field: the day before the 1st is the last day of the previous month,
// the second after 59 the next minute, the hour after 23 the next day. The
// editors do not change their own value: they say what was picked, and the
// window shows the instant the strip then resolves.
#pragma once

#include <QDateEdit>
#include <QTimeEdit>

namespace horavel {

class TExploreDateEdit : public QDateEdit {
  Q_OBJECT
 public:
  explicit TExploreDateEdit(QWidget* parent = nullptr);

  // Shows a date; not while the user is typing one.
  void ShowDate(QDate date);
  void stepBy(int steps) override;

 signals:
  // A date typed (when the edit ends), chosen in the calendar or stepped to.
  void DatePicked(QDate date);

 protected:
  StepEnabled stepEnabled() const override;

 private:
  bool typing_ = false;
};

class TExploreTimeEdit : public QTimeEdit {
  Q_OBJECT
 public:
  explicit TExploreTimeEdit(QWidget* parent = nullptr);

  // Shows a time of day; not while the user is typing one.
  void ShowTime(QTime time);
  void stepBy(int steps) override;

 signals:
  // A time of day typed (when the edit ends): the same date at that time.
  void TimePicked(QTime time);
  // A step: the instant moves by this many seconds, across midnight too.
  void Stepped(int seconds);

 protected:
  StepEnabled stepEnabled() const override;

 private:
  bool typing_ = false;
};

}  // namespace horavel
