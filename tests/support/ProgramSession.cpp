#include "tests/support/ProgramSession.h"

#include <algorithm>

#include "app/Program.h"
#include "app/StartUp.h"

namespace vocatrek::testing {

ProgramSession::ProgramSession() { ps.ProgramDirectory = dir.path(); }

bool ProgramSession::RunFromStart() {
    StartUp(ps);
    return RunFrom(EntryPoint::OpenStateList);
}

bool ProgramSession::RunFrom(EntryPoint entry) {
    try {
        RunEntryPoints(ps, entry);
        return true;
    } catch (const ScriptExhausted&) {
        return false;
    }
}

void ProgramSession::WriteStateFile(const std::string& name,
                                    const std::vector<JobShopRecord>& records) {
    std::string bytes;
    for (const JobShopRecord& r : records) {
        const RecordBytes packed = PackRecord(r);
        bytes.append(packed.data(), packed.size());
    }
    dir.Write(name, bytes);
}

std::vector<JobShopRecord> ProgramSession::ReadStateFile(const std::string& name) const {
    const std::string bytes = dir.Read(name);
    std::vector<JobShopRecord> records;
    for (std::size_t at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes) {
        RecordBytes packed;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kRecordBytes, packed.begin());
        records.push_back(UnpackRecord(packed));
    }
    return records;
}

JobShopRecord SampleRecord(const std::string& name, char status) {
    JobShopRecord r;
    r[Field::Name] = name;
    r[Field::Address] = "1 " + name + " Road";
    r[Field::City] = name + " City";
    r[Field::State] = "AL";
    r[Field::Zip] = "35001";
    r[Field::Attention] = "Ms " + name;
    r[Field::Phone] = "(205) 555-0101";
    r[Field::Fax] = "(205) 555-0199";
    r[Field::LastSent1] = "01";
    r[Field::LastSent2] = "02";
    r[Field::LastSent3] = "93";
    r[Field::Misc] = name + " misc";
    r[Field::Status] = std::string(1, status);
    return r;
}

}  // namespace vocatrek::testing
