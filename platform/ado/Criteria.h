#pragma once

#include "platform/ado/Types.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace lw::ado {

// A compiled Find or Filter criterion (ADO's form; see Recordset.h). Unknown fields fail with
// err::kItemNotFound, bad text or a literal that does not fit its field with
// err::kInvalidArgument.
class Criteria {
public:
    using FieldLookup = std::function<int(const QString& name)>; // -1 when unknown
    using FieldType = std::function<DataTypeEnum(int index)>;

    static std::shared_ptr<Criteria> parse(const QString& text, const FieldLookup& lookup, const FieldType& type);
    bool matches(const QVector<QVariant>& values) const;

    struct Node;
    ~Criteria();

private:
    std::unique_ptr<Node> m_root;
};

// Order of two field values: Null first, numbers and dates by value, text without regard to
// case. Shared by Sort and the criteria.
int compareValues(const QVariant& a, const QVariant& b);

} // namespace lw::ado
