// TKvUpdateTzDlg: the choice of how zoneinfo updates are installed: never,
// once now, or now and automatically from then on.
#pragma once

#include <QStringList>

#include "ui/dialogs/kvstddlg.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace horavel {

class TKvUpdateTzDlg : public TKvStdDlg {
  Q_OBJECT
 public:
  explicit TKvUpdateTzDlg(QWidget* owner = nullptr);

  QRadioButton* RadioButton1;  // no updates, no check now
  QRadioButton* RadioButton2;  // check once now, no automatic updates
  QRadioButton* RadioButton3;  // check now and automatically from then on
  QLineEdit* ServerEdit;       // the update server: a host name, or an ftp:// or https:// address of a folder or an archive
  QLabel* ServerNote;          // says when no server is set

  // Shows the server's text (empty: none set) and the addresses offered
  // while typing.
  void SetServer(const QString& server, const QStringList& suggestions);
};

}  // namespace horavel
