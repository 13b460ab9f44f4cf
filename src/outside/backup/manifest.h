#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The manifest of a backup archive ("manifesto.txt", UTF-8, one
// "chave=valor" per line): what made it, when, what the store held, and the
// size and SHA-256 of every other member.
namespace zev::backup {

struct Company {
    long long id = 0;
    std::string name;
};

struct TableRows {
    std::string table;
    long long rows = 0;
};

// What a store holds, as the manifest and the restore question tell it.
struct StoreFacts {
    int layoutVersion = 0;
    std::vector<Company> companies;
    std::vector<TableRows> tables; // by name
    long long pendingOrders = 0;
    long long releasedOrders = 0;
};

struct Member {
    std::string name;
    uint64_t size = 0;
    std::string sha256; // lower-case hex
};

struct Manifest {
    static constexpr int kFormat = 1;
    int format = kFormat;
    std::string program; // "2026.187"
    std::string made;    // "2026-12-14 10:30:00", local time
    std::string folder;  // the data folder's name when it was made
    StoreFacts store;
    std::vector<Member> members;

    const Member *member(const std::string &name) const;
};

std::string manifestText(const Manifest &m);
// False with *why when the text is not a manifest this program reads.
bool parseManifest(const std::string &text, Manifest *m, std::string *why);

} // namespace zev::backup
