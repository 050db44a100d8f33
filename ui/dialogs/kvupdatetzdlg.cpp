/*
 * Fills the shared frame with three radio buttons for how updates are installed, plus a server
 * row. A note under the server field is visible only while the field is blank. The note is updated
 * both by a textChanged connection and by SetServer. Help opens the auto-updates page.
 */
#include "ui/dialogs/kvupdatetzdlg.h"

#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/dialogs/help_pages.h"

namespace horavel {

TKvUpdateTzDlg::TKvUpdateTzDlg(QWidget* owner) : TKvStdDlg(owner) {
  setWindowTitle("Zoneinfo Updates");
  Label1->setText(
      "Updates to the zoneinfo data files are made available about once per month. Do you want to download "
      "and "
      "install updates automatically?");
  // Every button gets MainPanel as parent, so the three are mutually exclusive, and each is
  // appended below Label1 in the order of the calls.
  auto add = [this](const char* name, const char* text) {
    auto* button = new QRadioButton(text, MainPanel);
    button->setObjectName(name);
    MainLayout()->addWidget(button);
    return button;
  };
  RadioButton1 = add("RadioButton1", "Don't install any zoneinfo data updates");
  RadioButton2 = add("RadioButton2", "Only install pending zoneinfo data updates now");
  RadioButton3 =
      add("RadioButton3",
          "Install pending zoneinfo data updates now, and install any future updates automatically "
          "(Recommended)");
  auto* serverRow = new QHBoxLayout;
  auto* serverLabel = new QLabel("&Server", MainPanel);
  ServerEdit = new QLineEdit(MainPanel);
  ServerEdit->setObjectName("ServerEdit");
  ServerEdit->setPlaceholderText("https://host/folder/, https://host/tzdata-latest.tar.gz or ftp://host/folder");
  ServerEdit->setClearButtonEnabled(true);
  // Alt+S moves focus to ServerEdit.
  serverLabel->setBuddy(ServerEdit);
  serverRow->addWidget(serverLabel);
  serverRow->addWidget(ServerEdit, 1);
  MainLayout()->addLayout(serverRow);
  ServerNote = new QLabel("No update server is set: updates need one (nothing is contacted until they are on).",
                          MainPanel);
  ServerNote->setObjectName("ServerNote");
  ServerNote->setWordWrap(true);
  MainLayout()->addWidget(ServerNote);
  // Trimming means text of only spaces counts as no server, so the note stays shown.
  connect(ServerEdit, &QLineEdit::textChanged, this,
          [this](const QString& text) { ServerNote->setVisible(text.trimmed().isEmpty()); });
  // Pushes the controls to the top of MainPanel.
  MainLayout()->addStretch(1);
  connect(HelpBtn, &QPushButton::clicked, this, [] { OpenHelpPage(kHelpAutoUpdates); });
  SetClientSize(560, 230);
}

void TKvUpdateTzDlg::SetServer(const QString& server, const QStringList& suggestions) {
  ServerEdit->setText(server);
  // Applies the same blank rule directly, so the note is right as soon as the server is loaded.
  ServerNote->setVisible(server.trimmed().isEmpty());
  auto* completer = new QCompleter(suggestions, ServerEdit);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  // Case-insensitive contains matching: typing "tz" offers every suggestion that has "TZ" anywhere
  // in it.
  completer->setFilterMode(Qt::MatchContains);
  ServerEdit->setCompleter(completer);
}

}  // namespace horavel
