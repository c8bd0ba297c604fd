#pragma once
// The SIPREV files of the pension institute: the register files of the own-scheme
// servants (servants, dependants, organs, careers, posts) and the functional and
// financial history files of their bonds. Each is an ISO-8859-1 XML file whose root
// ns2:siprev holds the entity (`ente`) and then one record element per item, written as
// its rows pass (textfile::XmlLatin1Writer). Every value from the form reaches the
// statements as a bound parameter.

#include "data/FiltroBase.h"
#include "platform/db/Db.h"
#include "platform/textfile/XmlLatin1.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace integration::siprev {

// The namespace URI of the published SIPREV layout, bound to the prefix ns2.
inline constexpr char16_t kNamespace[] = u"http://www.dataprev.gov.br/siprev";

enum class Arquivo { Servidores, Dependentes, Orgaos, Carreiras, Cargos, HistoricoFuncional, HistoricosFinanceiros };

// The files in the order the export writes them.
const std::vector<Arquivo>& arquivos();
// "Servidores.xml" ...
QString nomeArquivo(Arquivo a);
// The fixed progress text ("Gerando arquivo de Servidores: Registro ").
QString textoProgresso(Arquivo a);

struct Opcoes
{
    QString ano;        // empty: every year, month and payroll type
    QString mes;        // two digits; empty: every month
    QString tipoFolha;  // the payroll-type letter; empty: every type
    // The basic filter codes (organ, posting, post, department, budget unit, sector,
    // source, registration); the rest of the choices is not read.
    data::FiltroBaseEscolhas basico;
    QString pasta;      // the folder the files go into
    // Called after each row of a file's driving statement: text, row number, row count.
    std::function<void(const QString& texto, int atual, int total)> progresso;
    // The memory in bytes each sort of the history files holds, the rest of its records
    // waiting in a temporary file; 0: the default.
    qsizetype memoriaDasOrdens = 0;
};

// The folder of the files: the folder part of the chosen file name, or `raiz` when
// none is chosen.
QString pastaArquivos(const QString& feArquivo, const QString& raiz);

// Writes one file into the options' folder and returns its path. A failing statement
// or a file that cannot be saved raises (std::runtime_error naming the file for the
// latter), as does a temporary file of the history files' sorts that cannot be made,
// written or read (saying which and why); nothing is left of that file.
QString gerar(db::Transaction& tx, Arquivo a, const Opcoes& o);

// ------------------------------------------------------------------ pure rules

// "yyyy-mm-dd"; an empty date the zero date 1899-12-30.
QString data(const QDate& d);
// `escolaridade` from GRAU_INSTRUCAO: "1" to "11", else "99".
QString escolaridade(const QString& grauInstrucao);
// `estadoCivil` from ESTADO_CIVIL's first letter; none for any other.
std::optional<QString> estadoCivil(const QString& estado);
// `tipoDependencia` from TIPO_DEP; none when it is empty, not a number or not in the table.
std::optional<QString> tipoDependencia(const QString& tipoDep);

// Where a bond's history opens a period: its first row (on its admission date), or a row
// whose month and organ name both differ from the last period's (on the first day of
// the row's competence).
class CortePeriodos
{
public:
    // The date of the period the row opens; none when it opens nothing.
    std::optional<QDate> linha(const QString& matricula, const QDate& admissao, const QString& ano,
                               const QString& mes, const QString& orgao);

private:
    QString m_matricula;
    bool m_inicio = true;
    QString m_mes;
    QString m_orgao;
};

} // namespace integration::siprev
