// The About box. TKvAboutDlg is the frame: the program's icon at the top left
// and centred one-line labels under a bold title, with only an OK button.
// TKvAboutDlg1 is the box the menu opens: it adds the link to the web site
// (Label8) and the Help button.
#pragma once

#include "ui/dialogs/kvstddlg.h"

class QLabel;

namespace horavel {

class TKvAboutDlg : public TKvStdDlg {
  Q_OBJECT
 public:
  explicit TKvAboutDlg(QWidget* owner = nullptr);

  QLabel* Image1;  // the program's icon, 32 x 32
  QLabel* Title;   // the program's name, bold

 protected:
  // Adds one centred line under the title.
  QLabel* AddLine(const QString& text);
};

class TKvAboutDlg1 : public TKvAboutDlg {
  Q_OBJECT
 public:
  explicit TKvAboutDlg1(QWidget* owner = nullptr);

  QLabel* Label8;  // the web site

  void Label8Click();
  void HelpBtnClick();
};

}  // namespace horavel
