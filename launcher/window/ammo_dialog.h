#pragma once
// The ammunition dialog Tmunitionswahl: for each ammunition bin of a unit,
// which of its weapon's two ammunition types it holds, and bins refilled
// that were partly used. It works on a copy of the unit, which OK hands to
// the start-units dialog.

#include <QDialog>

#include <cstdint>
#include <vector>

#include "rules/unit_record.h"

class QListWidget;
class QPushButton;
class QTableWidget;

// One listed bin: where it sits, the weapon that feeds from it (or its own
// ammunition id when listed only for not being full), and whether it may
// be refilled.
struct AmmoRow {
    int32_t location;
    int32_t slot;
    int32_t feeder;
    int32_t refill;
};

class Tmunitionswahl : public QDialog {
    Q_OBJECT

public:
    explicit Tmunitionswahl(QWidget* parent = nullptr);
    ~Tmunitionswahl() override;

    void FormCreate();
    void Language();
    // A design straight from the database; false when it has no bins.
    bool loadAmmoFromUnit(const char* name);
    // A copy of an edited unit, its emptied bins given back and its partly
    // used ones offered for refilling; false without bins.
    bool prepareAmmoDialog(const UnitRecord& record);
    void StringGrid1Click();
    void ListBox1Click();
    void Button1Click();
    // The working record, handed over: the dialog no longer owns it.
    UnitRecord* takeAmmoUnit();

    UnitRecord* ammoUnit = nullptr;
    std::vector<AmmoRow> ammoRows;

    QTableWidget* StringGrid1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton *Button1 = nullptr, *OKBtn = nullptr, *CancelBtn = nullptr;

private:
    void releaseAmmoUnit();
    void fillGrid();
    CriticalSlot& binSlot(const AmmoRow& row);
};
