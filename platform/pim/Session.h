// What an application object shares with the items it made: the folder and whether the session that
// made them is still logged on.
#pragma once

#include "PimFolder.h"

namespace pim::detail {

struct Session {
    explicit Session(std::filesystem::path path) : folder(std::move(path)) {}
    CPimFolder folder;
    bool loggedOn = false;
};

}  // namespace pim::detail
