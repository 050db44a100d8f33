#include "ui/dialogs/kvupdatetzdlg.h"

#include <QLabel>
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
  MainLayout()->addStretch(1);
  connect(HelpBtn, &QPushButton::clicked, this, [] { OpenHelpPage(kHelpAutoUpdates); });
  SetClientSize(560, 170);
}

}  // namespace horavel
