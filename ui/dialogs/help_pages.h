// The help pages and the web site that dialogs and menus open in the user's
// default browser. Their base address is a setting (HELPURL); when it is
// empty the pages installed with the program (share/horavel/help) are used,
// so nothing is fetched over the network unless the user asks for a site.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace horavel {

// The help paths, the same under any base address.
inline constexpr const char* kHelpMain = "/horavel/help";
inline constexpr const char* kHelpAddClock = "/horavel/help/add-clock-location";
inline constexpr const char* kHelpEditClock = "/horavel/help/edit-clock-location";
inline constexpr const char* kHelpExplore = "/horavel/help/explore-window";
inline constexpr const char* kHelpAutoUpdates = "/horavel/help/auto-updates";

// Sets the base address ("https://help.example.org"); empty: installed pages.
void SetHelpBase(const QString& base);

// The address of a help path: base + path, or the installed page's file.
QUrl HelpPageUrl(const QString& path);
// The web site's home page: the base address itself, or the installed index.
QUrl WebSiteUrl();

// Open in the default browser; a page that cannot be opened fails silently.
void OpenHelpPage(const QString& path);
void OpenWebSite();

// Replaces the browser (tests observe what would be opened); an empty
// function restores it.
void SetUrlOpener(std::function<void(const QUrl&)> opener);

// The folder of the installed help pages ("…/share/horavel/help"); empty
// when none is found.
QString InstalledHelpFolder();

}  // namespace horavel
