#pragma once
// Importing the values of one pay event from a text file described by a
// layout (LAYOUT_IMPORT_EVE): each line names a bond by registration number
// or CPF and gives a value; each found bond gets one pay row of the event in
// the open competence's normal payroll. No widgets: the form gathers the
// layout, the file and the event and shows what this answers.
//
// Reading a line is a pure function (lerLinhaLayout); the import reads the
// whole file first, so a bad line stops before anything is deleted or
// written, then writes every row through the pay-row store in one
// transaction.

#include "platform/system/Currency.h"

#include <QString>
#include <QDate>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Transaction;
}

namespace registers {

inline const QString kStatusImportado = QStringLiteral("IMPORTADO");
inline const QString kStatusNaoImportado = QStringLiteral("NÃO IMPORTADO");
inline const QString kMsgTipoEventoLayout =
    QStringLiteral("Os evento deve ser do mesmo tipo especificado no cadastro de Layout.");

// A row of LAYOUT_IMPORT_EVE.
struct LayoutEventos
{
    std::int64_t codigo = 0;
    QString descricao;
    QChar tipoEvento = QLatin1Char('P');    // 'P' earning, 'D' deduction
    int tipoLayout = 1;                     // 1 positional; any other: separated by ';'
    QChar pontoFlutuante;                   // ',' or '.'; anything else: whole cents
    QString tipoRegVlr;                     // when not empty, only lines of this record type
    // Layout 1: 1-based first and last character of each field.
    int matIni = 0, matFim = 0, cpfIni = 0, cpfFim = 0, refIni = 0, refFim = 0, ref2Ini = 0, ref2Fim = 0,
        vlrIni = 0, vlrFim = 0, tipIni = 0, tipFim = 0;
    // Layout 2: 1-based columns.
    int colMat = 0, colCpf = 0, colRef = 0, colRef2 = 0, colVlr = 0, colTipo = 0;
};

// The layout by its code (nullopt when there is none).
std::optional<LayoutEventos> lerLayoutEventos(db::Transaction& tx, std::int64_t codigo);

// The pieces of a line separated by ';' (a run of blanks or control
// characters also separates, except at the ends and next to a ';'; "..."
// quotes, "" inside standing for one quote).
QStringList separarColunas(const QString& linha);

// The value by decimal mark: ',' (dots removed), '.' (commas removed), or
// none (a whole number of cents: "150" is 1.50). nullopt when not a number.
std::optional<sys::Currency> lerValor(const QString& texto, QChar pontoFlutuante);

// One line read by a layout.
struct LinhaEvento
{
    QString tipoRegistro;
    QString matricula;
    QString cpf;
    QString ref1;
    QString ref2;
    QString valorTexto;
    sys::Currency valor;
    // REF of the row: "1/2", "2" when the first is empty, or "1".
    QString ref() const;
};

// What a line is.
struct LeituraLinha
{
    enum class Tipo { Lida, Ignorada, ValorInvalido, ColunasFaltando } tipo = Tipo::Lida;
    LinhaEvento linha;
};

// Reads one line (already decoded, without its line end). A line of another
// record type than the layout's filter is Ignorada.
LeituraLinha lerLinhaLayout(const LayoutEventos& layout, const QString& linha);

// One entry of the import's report.
struct EntradaImportacao
{
    QString matricula;
    QString nome;
    QString cpf;
    sys::Currency valor;
    std::optional<sys::Currency> valorImportado;
    QString status;
    QString evento;    // "code - name"
    QString ref;
};

// The operator's answers and the run's progress.
struct ImportacaoCallbacks
{
    // The question about the event's rows already in the open competence's
    // normal payroll: true deletes them.
    std::function<bool(const QString& pergunta)> excluirExistentes;
    // Progress after each line (n of total); false cancels (nothing is kept).
    std::function<bool(int n, int total)> progresso;
};

struct ResultadoImportacao
{
    bool concluida = false;     // rows written and committed
    QString mensagem;           // why it stopped (empty when it ran)
    std::vector<EntradaImportacao> entradas;
    sys::Currency totalImportado;
    sys::Currency totalArquivo;
};

// 64 MB: the file has one line of under 100 characters per bond (a registration number or CPF
// and a value); a large entity's 100.000 bonds make about 10 MB. It is read whole first.
inline constexpr qint64 kMaxBytesImportaEventos = qint64(64) << 20;

// Imports the file's lines into the open competence's normal payroll.
// `usuario` goes into USUARIO, `hoje` into DAT_GERAR. Commits (retaining)
// once when it ran; rolls back (retaining) on a failure.
ResultadoImportacao importarEventos(db::Transaction& tx, const LayoutEventos& layout, const QString& arquivo,
                                    std::int64_t evento, const QString& usuario, const QDate& hoje,
                                    const ImportacaoCallbacks& callbacks);

} // namespace registers
