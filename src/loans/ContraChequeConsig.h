#pragma once
// The plain-text payslip file of the consignment form: for every active bond with normal pay rows
// in the working competence, a block of 14 + n lines (n its pay rows): the entity, the sector and
// competence, the employee, one line per pay row, the totals of every row, the admission date,
// the net pay and the bases of social security, FGTS (8 %) and income tax. Amounts are written in
// their shortest decimal form with a decimal comma. Nothing is written to the database; the file
// is written whole or not at all.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace loans::contracheque {

// "A n": cut to n and filled with blanks on the right; "N n": filled with "0" on the left;
// "R n": filled with blanks on the left. Filling never cuts.
QString campoA(const QString& v, int n);
QString campoN(const QString& v, int n);
QString campoR(const QString& v, int n);
// An amount as the file shows it: shortest decimal form, decimal comma; none stays empty.
QString valor(const std::optional<sys::Currency>& v);

struct Evento
{
    QString codigo, nome, referencia;
    std::optional<sys::Currency> credito, debito; // each rounded to cents
};

struct Bloco
{
    QString razaoSocial, inscricao, endereco, nrua;
    QString setorCodigo, setorNome;
    QString mes, ano; // competence
    QString matricula, nome, cargo;
    QDate admissao;
    std::vector<Evento> eventos;
    sys::Currency totalCredito, totalDebito, liquido;
    sys::Currency salarioBase, previdencia, baseFgts, fgts, irrf;
};

// The block's 14 + n lines.
QStringList bloco(const Bloco& b);

} // namespace loans::contracheque

namespace loans {

// Writes the blocks of the working competence to `arquivo` (its folders created). Returns the
// bonds written; nothing to write (no normal payroll) writes an empty file. After each bond:
// the bond's number and the bonds in all. A textfile::Error or db::Error says what failed.
qint64 gerarContraChequeConsig(db::Transaction& tx, const QString& arquivo,
                               const std::function<void(qint64, qint64)>& progresso = {});

} // namespace loans
