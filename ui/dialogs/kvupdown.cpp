/*
 * Builds two arrow buttons in a zero-margin box layout, stacked or side by side, and turns their
 * clicks into Stepped(+1) and Stepped(-1). Holding an arrow repeats the step.
 */
#include "ui/dialogs/kvupdown.h"

#include <QBoxLayout>
#include <QToolButton>

namespace horavel {

TKvUpDown::TKvUpDown(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
  const bool vertical = orientation == Qt::Vertical;
  auto* layout = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  increase_ = new QToolButton(this);
  decrease_ = new QToolButton(this);
  increase_->setArrowType(vertical ? Qt::UpArrow : Qt::RightArrow);
  decrease_->setArrowType(vertical ? Qt::DownArrow : Qt::LeftArrow);
  for (QToolButton* button : {increase_, decrease_}) {
    button->setAutoRepeat(true);
    // Clicking an arrow leaves keyboard focus where it was, such as in the edit the spinner steps.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setFixedSize(vertical ? QSize(21, 11) : QSize(11, 21));
  }
  // Left of right and top of bottom, as the arrows read.
  if (vertical) {
    layout->addWidget(increase_);
    layout->addWidget(decrease_);
  } else {
    layout->addWidget(decrease_);
    layout->addWidget(increase_);
  }
  // With auto-repeat, clicked fires again while the button is held, so each repeat emits one more
  // step.
  connect(increase_, &QToolButton::clicked, this, [this] { emit Stepped(1); });
  connect(decrease_, &QToolButton::clicked, this, [this] { emit Stepped(-1); });
}

}  // namespace horavel
