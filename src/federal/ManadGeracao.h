#pragma once
// The payroll MANAD file of the entity in use over a period of competences:
// the opening block with the declarant, its accountant and the technical firm,
// the workers, every organ, the pay events used, one payroll master per
// worker, court payroll code, organ and competence, every payroll item, and
// the closing counts. Only bonds of the general regime reported to SEFIP take
// part; advance and PASEP payrolls are left out. Set-based: one statement per
// block, the bases of every master in one grouped read, the dependants in one
// read; the masters are written as they are read, person by person, holding
// one person's bases and keys at a time. The file is put in place only when
// complete.

#include "federal/ManadRegistros.h"

#include "platform/db/Db.h"
#include "platform/textfile/Writer.h"

#include <QDate>
#include <QString>

#include <functional>

namespace federal {

struct ParametrosManad
{
    QDate inicio;              // first day of the period (also the inclusion date of K050, K100, K150)
    QDate fim;                 // last day
    QString finalidade;        // the purpose code, two characters ("62")
    manad::Reg0050 contabilista;
    manad::Reg0100 empresaTecnica;
    QString caminho;
    // Progress of a step: its text, the row number and the row count.
    std::function<void(const QString& texto, int posicao, int total)> progresso;
    textfile::Output::Rename renomear; // empty: the file system's
};

struct ResultadoManad
{
    QString arquivo;
    qint64 linhas = 0;
    int k050 = 0, k100 = 0, k150 = 0, k250 = 0, k300 = 0;
    // K250 de-duplication keys held for the whole run: those of bonds paid under several
    // persons in the period (the others' keys are held for their person only).
    int chavesK250 = 0;
};

inline const QString kMsgManadSemUf =
    QStringLiteral("A UF da entidade não está informada na configuração do sistema. Informe-a antes de gerar o MANAD.");

class ErroManad : public textfile::Error
{
public:
    using textfile::Error::Error;
};

// The operator's message for inputs that cannot run (empty path, period
// without dates or ending before it starts); empty when they can.
QString validarManad(const ParametrosManad& p);

// The payment date of a competence: its last day; a Monday goes back two days,
// then a Sunday one (31/01/2011 -> 29/01/2011, 31/07/2011 -> 30/07/2011).
QDate dataPagamentoManad(int ano, int mes);

// The run. Raises ErroManad for refused inputs (kMsgManadSemUf when the configuration has
// no state, before anything is made), db::Error for a refused
// statement, textfile::Error when the file cannot be written.
ResultadoManad gerarManad(db::Transaction& tx, const ParametrosManad& p);

} // namespace federal
