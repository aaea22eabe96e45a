#pragma once

#include "online/Communicate.h"

#include <cstdint>

// Downloads a shared set by its id into the folder selected in the tree (or
// into "- Downloaded -"). Nothing is added to the database before the whole
// set has arrived and passed its checks.
class TDownloadObject {
public:
    TDownloadObject() = default;

    bool CanDownload();
    void Download(std::int32_t id);

    std::uint8_t Stop = 0;    // a check failed midway
    std::uint8_t NewRoot = 0; // download into "- Downloaded -" whatever is selected
    tdatabaze Database;
    std::uint8_t Depth = 0;
    TTREE Folders;
    TVoc Cards;
};
