// The update server as the user writes it in the Zoneinfo Updates dialog: a
// host name ("ftp.example.org"), or an ftp:// address of the folder of the
// releases ("ftp://ftp.example.org:2121/tz/releases"), read into the
// FTPHOST, FTPPORT and FTPFOLDER settings and written back the same way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/update/ftp_session.h"

namespace horavel {

// Reads text into host, port and folder of config (the password is kept).
// Empty text clears the host: no server. False, with error saying why, for
// another scheme, a port that is no number from 1 to 65535, or a host with
// characters no host name has; config is then unchanged.
bool ReadUpdateServer(std::string_view text, FtpConfig& config, std::string& error);

// The text that reads back into config's host, port and folder: the bare
// host for port 21 and the folder "pub", else an ftp:// address; empty
// without a host.
std::string UpdateServerText(const FtpConfig& config);

// Addresses to offer while the user types (the zone database's publisher's
// FTP release folder); nothing is contacted until the user turns updates on.
const std::vector<std::string>& SuggestedUpdateServers();

}  // namespace horavel
