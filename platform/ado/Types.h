#pragma once

// The enumerations of the data layer. Values are ADO's own, so that numbers written into
// files and settings keep their meaning.

#include <memory>

namespace lw::ado {

class Connection;
class Recordset;
class Command;
using ConnectionPtr = std::shared_ptr<Connection>;
using RecordsetPtr = std::shared_ptr<Recordset>;
using CommandPtr = std::shared_ptr<Command>;

// A field's type. Text n is adVarWChar with a defined size; Memo adLongVarWChar; fixed-length
// text (padded with blanks) adWChar.
enum DataTypeEnum {
    adEmpty = 0,
    adSmallInt = 2, // Integer (16-bit)
    adInteger = 3,  // Long, AutoNumber (32-bit)
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6, // rounded to 4 decimals when written
    adDate = 7,     // QDateTime, wall-clock fields in Qt::UTC spec
    adBoolean = 11, // Yes/No
    adVariant = 12,
    adUnsignedTinyInt = 17, // Byte
    adBigInt = 20,
    adGUID = 72,
    adBinary = 128,
    adWChar = 130,        // fixed-length text
    adVarWChar = 202,     // Text n
    adLongVarWChar = 203, // Memo
    adLongVarBinary = 205,
};

enum CursorTypeEnum {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3
};

// adLockReadOnly refuses every change; the others write each Update to the database at once.
enum LockTypeEnum {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4
};

enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };

// How the source of Open and Execute is read. adCmdUnknown guesses: a table, view or stored
// procedure name, else SQL text (or a file path when there is no connection).
enum CommandTypeEnum {
    adCmdUnspecified = -1,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdStoredProc = 4,
    adCmdUnknown = 8,
    adCmdFile = 256,
    adCmdTableDirect = 512
};

enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };

enum EditModeEnum { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };

enum SearchDirectionEnum { adSearchForward = 1, adSearchBackward = -1 };

// Start positions of Find, beside a bookmark.
enum BookmarkEnum { adBookmarkCurrent = 0, adBookmarkFirst = 1, adBookmarkLast = 2 };

enum PersistFormatEnum { adPersistADTG = 0, adPersistXML = 1 };

enum FilterGroupEnum { adFilterNone = 0 };

enum FieldAttributeEnum {
    adFldUnspecified = -1,
    adFldUpdatable = 0x4,
    adFldFixed = 0x10,
    adFldIsNullable = 0x20,
    adFldMayBeNull = 0x40,
    adFldLong = 0x80,
    adFldRowID = 0x100,
    adFldKeyColumn = 0x8000,
};

enum ParameterDirectionEnum { adParamInput = 1 };

} // namespace lw::ado
