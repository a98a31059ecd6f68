#pragma once

#include "storage/Status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace shv::storage {

class PhysicalFile;
class PhysicalFileRegistry;

// The process's transaction list (LOGOUT, COMMIT, ROLLBACK). Listed files stay in write mode
// and keep their locks; nothing is committed until COMMIT. A commit over two or more changed
// files goes through transaction control files: an id entry in each control file, a marker
// entry and phase 1 in each data file, the id entries deleted (the moment of commit), phase 2.
class TransactionList {
public:
    explicit TransactionList(PhysicalFileRegistry& registry) : registry_(registry) {}

    // Lists the file and puts it in write mode. Its control file is the one named with the
    // TCF option, else "transact.tcf" beside the data file; more than 100 names: 2183.
    Status logout(PhysicalFile& file);
    Status commit();
    Status rollback();

    bool active() const { return !members_.empty(); }
    bool contains(const PhysicalFile& file) const;
    // The file goes away (closed while listed): its changes are dropped.
    void forget(PhysicalFile& file);

    // The marker entry's stored name when no control file name was set.
    static constexpr const char* kDefaultStoredName = "C:\\TRANSACT.TCF";
    static constexpr const char* kDefaultFileName = "transact.tcf";

private:
    struct Member {
        PhysicalFile* file = nullptr;
        std::string controlFile; // full path
        std::string storedName;  // as written into the marker
    };
    Status commitSeveral(std::vector<Member*>& changed);
    void finish();

    PhysicalFileRegistry& registry_;
    std::vector<Member> members_;
};

// The directory part of a full path ("" when it has none), and a file beside another.
std::string directoryOf(const std::string& path);
std::string besideFile(const std::string& dataFile, const std::string& name);

} // namespace shv::storage
