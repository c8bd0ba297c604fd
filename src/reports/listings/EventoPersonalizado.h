#pragma once
// The custom event report's statement: the chosen fields of the event catalogue
// (SELECT expressions), the catalogue's main table with the joins of the chosen
// fields' tables (each table once, compared as whole names), the events restricted
// to those paid in one payroll or one year, the conditions made by the field
// dialog with their bound values, and an ordering over catalogue fields only.

#include "data/DefinicoesCampos.h"
#include "data/FuncaoGeralArquivos.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace listings {

// A choice that cannot make a statement; the message is for the operator.
class EventoPersonalizadoErro : public std::invalid_argument
{
public:
    explicit EventoPersonalizadoErro(const QString& m) : std::invalid_argument(m.toStdString()), m_mensagem(m) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

struct EscolhasEvePer
{
    QStringList campos;  // the chosen field numbers, in the chosen order
    QString ano;         // four digits or empty
    QString mes;         // two digits or empty
    QString tipoFolha;   // the payroll type's letter or empty
    std::vector<FuncaoGeral::ResultadoFiltro> condicoes;
    QString ordem;       // "Order By A.X, B.Y" as the field dialog wrote it, or empty
};

struct ConsultaEvePer
{
    QString sql;
    FuncaoGeral::SqlParams params;
};

// Raises EventoPersonalizadoErro for a catalogue without its main table, an
// ordering that names anything but catalogue fields, or no field chosen.
ConsultaEvePer consultaEvePer(const std::vector<data::DefinicaoCampo>& catalogo, const EscolhasEvePer& e);

} // namespace listings
