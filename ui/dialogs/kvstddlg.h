// TKvStdDlg: the frame every dialog of the program shares. A caption label
// over a main panel on the left and a fixed column of buttons on the right
// (an optional special button, OK, Cancel and Help). Dialogs derive from it,
// put their controls into MainPanel below Label1, and show their values in
// UpdateControls.
#pragma once

#include <QDialog>
#include <QMargins>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace horavel {

class TKvStdDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TKvStdDlg(QWidget* owner = nullptr);

  // Shows the dialog's values in its controls; the frame has none.
  virtual void UpdateControls() {}

  // The window manager's frame (title bar and borders) once it has framed
  // the dialog; before, an estimate: a title bar and thin borders.
  QMargins FrameMargins() const;

  QFrame* MainPanel;        // left part, lowered bevel
  QLabel* Label1;           // what to do, centred at the top of MainPanel
  QWidget* ButtonPanel;     // the button column, 91 pixels wide
  QPushButton* SpecialBtn;  // hidden unless a dialog uses it
  QPushButton* OKBtn;       // default button, accepts
  QPushButton* CancelBtn;   // rejects
  QPushButton* HelpBtn;     // the owner connects what it opens

 protected:
  // The layout of MainPanel below Label1, for the controls of derived dialogs.
  QVBoxLayout* MainLayout() const { return mainLayout_; }
  // The dialog's outer layout: the panels' row, then whatever a derived
  // dialog appends below it (a status bar).
  QVBoxLayout* FrameLayout() const { return frameLayout_; }
  // Sizes the dialog's client area (design sizes in pixels).
  void SetClientSize(int width, int height);

 private:
  QVBoxLayout* frameLayout_;
  QVBoxLayout* mainLayout_;
};

}  // namespace horavel
