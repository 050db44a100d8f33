// A pair of arrow buttons that steps a value: up/down for a vertical spinner,
// right/left for a horizontal one. Only the direction of a click counts; the
// owner decides what a step means.
#pragma once

#include <QWidget>

class QToolButton;

namespace horavel {

class TKvUpDown : public QWidget {
  Q_OBJECT
 public:
  TKvUpDown(Qt::Orientation orientation, QWidget* parent = nullptr);

  QToolButton* IncreaseButton() const { return increase_; }  // up or right
  QToolButton* DecreaseButton() const { return decrease_; }  // down or left

 signals:
  // +1 for the up or right arrow, -1 for the down or left arrow.
  void Stepped(int direction);

 private:
  QToolButton* increase_;
  QToolButton* decrease_;
};

}  // namespace horavel
