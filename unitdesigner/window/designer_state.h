#pragma once
// The unit designer's records: the editor's working record and the one the
// record sheet shows. The launcher reads them too.

#include "rules/unit_record.h"

struct DesignerState {
    // The unit editor's working record; while a design is in the editor its
    // pilot-name field holds the name it was loaded under, or "newUnit".
    UnitRecord editUnit{};
    // Set while the editor edits a unit for the start-units dialog.
    bool refitMode = false;
    // The record the sheet showed last.
    UnitRecord sheetUnit{};
};
extern DesignerState designerState;

// The unit editor's working record.
inline UnitRecord& workingUnit() { return designerState.editUnit; }
