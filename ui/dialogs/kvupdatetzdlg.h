// TKvUpdateTzDlg: the choice of how zoneinfo updates are installed: never,
// once now, or now and automatically from then on.
#pragma once

#include "ui/dialogs/kvstddlg.h"

class QRadioButton;

namespace horavel {

class TKvUpdateTzDlg : public TKvStdDlg {
  Q_OBJECT
 public:
  explicit TKvUpdateTzDlg(QWidget* owner = nullptr);

  QRadioButton* RadioButton1;  // no updates, no check now
  QRadioButton* RadioButton2;  // check once now, no automatic updates
  QRadioButton* RadioButton3;  // check now and automatically from then on
};

}  // namespace horavel
