// The program's icon (window, tray and About box): a small clock face drawn
// in the strip's colours, made at the sizes asked for.
#pragma once

#include <QIcon>

namespace horavel {

QIcon ProgramIcon();

}  // namespace horavel
