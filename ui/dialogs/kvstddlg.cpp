/*
 * Builds the frame every dialog shares. An outer vertical layout holds a row with MainPanel on the
 * left (Label1 above a layout that derived dialogs fill) and a fixed-width ButtonPanel on the
 * right, and derived dialogs may append more below that row. The buttons are placed by absolute
 * geometry, not by a layout, and OK and Cancel are wired to accept and reject. FrameMargins and
 * SetClientSize give derived dialogs the sizes they need to fit the window to a screen.
 */
#include "ui/dialogs/kvstddlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace horavel {

namespace {

// ButtonPanel has no layout, so each caller picks a top that clears the buttons above it: OK at
// 48, Cancel at 80 and Help at 112, each 25 pixels high.
QPushButton* MakeButton(QWidget* parent, const QString& text, int top, const QString& hint) {
  auto* button = new QPushButton(text, parent);
  button->setGeometry(8, top, 75, 25);
  button->setToolTip(hint);
  return button;
}

}  // namespace

TKvStdDlg::TKvStdDlg(QWidget* owner)
    : QDialog(owner,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setWindowTitle("Dialog");

  frameLayout_ = new QVBoxLayout(this);
  frameLayout_->setContentsMargins(0, 0, 0, 0);
  frameLayout_->setSpacing(0);
  auto* frame = new QHBoxLayout;
  frame->setSpacing(0);
  // Stretch 1 gives this row all spare height, so anything a derived dialog appends to the frame
  // layout keeps its own size.
  frameLayout_->addLayout(frame, 1);

  MainPanel = new QFrame(this);
  MainPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  MainPanel->setObjectName("MainPanel");
  mainLayout_ = new QVBoxLayout(MainPanel);
  mainLayout_->setContentsMargins(2, 2, 2, 2);
  Label1 = new QLabel("Describe what to do", MainPanel);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  Label1->setMinimumSize(128, 34);
  mainLayout_->addWidget(Label1);
  // MainPanel takes all extra width, while ButtonPanel stays at its fixed 91 pixels.
  frame->addWidget(MainPanel, 1);

  ButtonPanel = new QWidget(this);
  ButtonPanel->setObjectName("ButtonPanel");
  ButtonPanel->setFixedWidth(91);
  // Keeps the last button inside the panel: Help starts at 112 and is 25 high, so it ends at 137.
  ButtonPanel->setMinimumHeight(150);
  SpecialBtn = MakeButton(ButtonPanel, "SpecialBtn", 8, {});
  SpecialBtn->setObjectName("SpecialBtn");
  SpecialBtn->hide();
  OKBtn = MakeButton(ButtonPanel, "OK", 48, "Accept the changes specified");
  OKBtn->setObjectName("OKBtn");
  // Enter accepts the dialog unless another button has focus.
  OKBtn->setDefault(true);
  CancelBtn = MakeButton(ButtonPanel, "Cancel", 80, "Ignore any changes specified");
  CancelBtn->setObjectName("CancelBtn");
  HelpBtn = MakeButton(ButtonPanel, "Help", 112, "Click to get more help");
  HelpBtn->setObjectName("HelpBtn");
  frame->addWidget(ButtonPanel);

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  SetClientSize(217, 152);
}

QMargins TKvStdDlg::FrameMargins() const {
  const QRect outer = frameGeometry(), inner = geometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
  // When the two rectangles coincide, every margin is zero, so an estimate of a 32-pixel title bar
  // and 4-pixel borders is used instead.
  return frame.isNull() ? QMargins(4, 32, 4, 4) : frame;
}

void TKvStdDlg::SetClientSize(int width, int height) {
  // resize excludes the window frame, so width and height are the client area.
  resize(width, height);
}

}  // namespace horavel
