// The update server as the user writes it in the Zoneinfo Updates dialog or
// on the command line, and where the settings keep it:
//  - a host name ("ftp.example.org", "ftp.example.org:2121"), or an ftp://
//    address of the folder of the releases ("ftp://ftp.example.org/tz/releases"),
//    kept in FTPHOST, FTPPORT and FTPFOLDER as ever;
//  - an https:// address of a folder of releases, listed from its index page
//    ("https://data.example.org/time-zones/releases/"), or of one archive
//    under a stable name ("https://data.example.org/tzdata-latest.tar.gz"),
//    kept whole in UPDATEURL (an ftp:// address of one archive too). Plain
//    http:// is taken only for this computer's own loopback address.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/settings/settings.h"
#include "app/update/server_session.h"

namespace horavel {

// Reads text into source (the password is kept). Empty text clears the host:
// no server. False, with error saying why, for another scheme, a port that is
// no number from 1 to 65535, a host with characters no host name has, or
// plain http to another host; source is then unchanged.
bool ReadUpdateServer(std::string_view text, UpdateSource& source, std::string& error);

// The text that reads back into source: the bare host for FTP's port 21 and
// folder "pub", else an address; empty without a host.
std::string UpdateServerText(const UpdateSource& source);

// The update server of the settings: UPDATEURL when it is set, else FTPHOST,
// FTPPORT, FTPFOLDER (with FTPPASSWORD in both). An UPDATEURL that cannot be
// read gives no server, and problem (when given) says why.
UpdateSource UpdateServer(const Settings& settings, std::string* problem = nullptr);

// Keeps source in settings as UpdateServer reads it back: a folder on an FTP
// server in the FTP keys (UPDATEURL cleared), anything else in UPDATEURL
// (FTPHOST cleared, so that no older reader asks a server the user left).
void StoreUpdateServer(const UpdateSource& source, Settings& settings);

// Addresses to offer while the user types (the zone database's publisher's
// release folders and its stable latest archive); nothing is contacted until
// the user turns updates on or asks for a check.
const std::vector<std::string>& SuggestedUpdateServers();

}  // namespace horavel
