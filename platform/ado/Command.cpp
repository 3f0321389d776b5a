/*
 * Implements ADO's Parameters collection and the running of a Command. Parameters keeps shared
 * parameters in bind order and finds them by position or by name without regard to case; a miss
 * throws the ADO item-not-found error. Command::Execute needs a connection. It turns the
 * parameters into bound values and hands its text, values and command type to Connection::Execute,
 * which decides how the text is run.
 */
#include "platform/ado/Command.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TypeMap.h"

namespace lw::ado {
namespace {

const QString kSource = QStringLiteral("ADODB.Command");

lw::Error notFound(const QString& what) {
    return lw::Error(err::kItemNotFound,
                     QStringLiteral("Item cannot be found in the collection corresponding to the requested name "
                                    "or ordinal (%1).")
                         .arg(what),
                     QStringLiteral("ADODB.Parameters"));
}

} // namespace

Parameter& Parameters::Item(int index) {
    // The range is checked before the size_t conversion, so a negative index throws instead of
    // wrapping around.
    if (index < 0 || index >= Count())
        throw notFound(QString::number(index));
    return *m_items[size_t(index)];
}

Parameter& Parameters::Item(const QString& name) {
    for (auto& p : m_items)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return *p;
    throw notFound(name);
}

void Parameters::Append(ParameterPtr parameter) {
    if (!parameter)
        throw lw::Error(err::kInvalidArgument, QStringLiteral("No parameter to append."),
                        QStringLiteral("ADODB.Parameters"));
    m_items.push_back(std::move(parameter));
}

void Parameters::Delete(int index) {
    if (index < 0 || index >= Count())
        throw notFound(QString::number(index));
    // Later parameters move down one place, which changes the positions they bind at.
    m_items.erase(m_items.begin() + index);
}

ParameterPtr Command::CreateParameter(const QString& name, DataTypeEnum type, ParameterDirectionEnum direction,
                                      long size, const QVariant& value) const {
    // The new parameter is not added to the collection; the caller must Append it.
    return std::make_shared<Parameter>(name, type, direction, size, value);
}

QVariantList Command::boundValues(const QVariantList& values) const {
    // Values given to Execute are passed on as they are, without conversion to the parameters'
    // types.
    if (!values.isEmpty())
        return values;
    QVariantList out;
    for (int i = 0; i < m_params.Count(); ++i) {
        // const_cast is needed only because Item has no const overload; nothing is changed.
        Parameter& p = const_cast<lw::ado::Parameters&>(m_params).Item(i);
        // adVariant and adEmpty values pass as given; other values are converted by toStorage. An
        // unnamed parameter is labelled by its 1-based position, such as "parameter 2".
        if (p.Type() == adVariant || p.Type() == adEmpty)
            out << p.Value();
        else
            out << toStorage(p.Value(), p.Type(), p.Size(),
                             p.Name().isEmpty() ? QStringLiteral("parameter %1").arg(i + 1) : p.Name());
    }
    return out;
}

RecordsetPtr Command::Execute(long* recordsAffected, const QVariantList& values) {
    if (!m_conn)
        throw lw::Error(err::kNoConnection,
                        QStringLiteral("The connection cannot be used to perform this operation. It is either "
                                       "closed or invalid in this context."),
                        kSource);
    return m_conn->Execute(m_text, boundValues(values), recordsAffected, m_type);
}

} // namespace lw::ado
