// Between the logic's named records and the name list's items.
#pragma once

#include "common/NamedRecord.h"
#include "controls/NameList.h"

inline std::vector<NameItem> ToNameItems(const NamedRecords& records) {
    std::vector<NameItem> items;
    for (const NamedRecord& record : records) items.push_back({record.id, record.text});
    return items;
}

inline NamedRecords ToNamedRecords(const std::vector<NameItem>& items) {
    NamedRecords records;
    for (const NameItem& item : items) records.push_back({item.RecordID, item.Text});
    return records;
}
