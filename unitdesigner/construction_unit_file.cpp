// Single-unit files (*.kue): one design travels between installations as a
// packed file holding one whole unit record.

#include "unitdesigner/construction.h"

#include "datafiles/datafiles.h"
#include "datafiles/read_error.h"
#include "platform/bytes.h"

#include <vector>

// The record is serialised into one block of a packed buffer built from the export parameters and
// saved with their key index. A null path or a failed block write releases the buffer and returns
// false.
bool writeUnitExportFile(const char* path, const UnitRecord& unit) {
    const PackedFileParams& params = kUnitExportParams;
    const int32_t handle =
        createPackedBuffer(params.bufferSize, params.fixedLeadIn, params.randomLeadIn, params.marker, params.skipCount);
    if (handle < 0) return false;
    ByteWriter record;
    writeUnitRecord(record, unit);
    if (!path || !writePackedBlock(handle, record.bytes().data(), record.bytes().size())) {
        releasePackedBuffer(handle);
        return false;
    }
    return savePackedBuffer(path, handle, params.keyIndex);
}

// Reads exactly kUnitRecordSize bytes from the packed file and releases the handle before parsing.
// A short block and a record that readUnitRecord rejects are both reported through error with the
// same message.
bool readUnitExportFile(const char* path, UnitRecord& unit, std::string* error) {
    const PackedFileParams& params = kUnitExportParams;
    const int32_t handle =
        openPackedFile(path, params.keyIndex, params.fixedLeadIn, params.marker, params.skipCount, error);
    if (handle < 0) return false;
    std::vector<uint8_t> bytes(kUnitRecordSize);
    const bool whole = readPackedBlock(handle, bytes.data(), bytes.size());
    releasePackedBuffer(handle);
    if (!whole) return readError(error, "single-unit file %s holds no whole unit record", path);
    ByteReader reader(bytes);
    return readUnitRecord(reader, unit) || readError(error, "single-unit file %s holds no whole unit record", path);
}
