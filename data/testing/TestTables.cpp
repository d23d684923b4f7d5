/*
 * Turns a record into one line of text, walking its properties in stored order and writing
 * identifier, type tag and value for each. The tag tells apart equal numbers held in different
 * types: 7 prints as "1:us=7" when unsigned short and "1:s=7" when short.
 */
#include "testing/TestTables.h"

#include <fmt/format.h>

namespace termwise_testing {

std::string Dump(const CCeDBRecord& record) {
    std::string out;
    for (const CCeDBProp& prop : record.props) {
        if (!out.empty()) out += ' ';
        // Written before the switch, so a property whose type has no case still shows up as a bare
        // "id:".
        out += fmt::format("{}:", prop.GetIdent());
        switch (prop.GetType()) {
            case CCeDBProp::Type_Short:
                out += fmt::format("s={}", prop.GetShort());
                break;
            case CCeDBProp::Type_UShort:
                out += fmt::format("us={}", prop.GetUShort());
                break;
            case CCeDBProp::Type_Long:
                out += fmt::format("l={}", prop.GetLong());
                break;
            case CCeDBProp::Type_ULong:
                out += fmt::format("ul={}", prop.GetULong());
                break;
            case CCeDBProp::Type_Time:
                out += fmt::format("t={}", prop.GetFileTime());
                break;
            case CCeDBProp::Type_String:
                out += "str='" + prop.GetString().ToUtf8() + "'";
                break;
            case CCeDBProp::Type_Blob: {
                out += "blob=[";
                // Two digits per byte keep the byte boundaries visible: bytes 1 and 171 print as
                // [01ab], an empty blob as [].
                for (BYTE b : prop.GetBlob()) out += fmt::format("{:02x}", b);
                out += "]";
                break;
            }
            case CCeDBProp::Type_Bool:
                out += fmt::format("b={}", prop.GetBool());
                break;
            case CCeDBProp::Type_Double:
                out += fmt::format("d={}", prop.GetDouble());
                break;
        }
    }
    return out;
}

}  // namespace termwise_testing
