#pragma once
// The accounting exchange's routines for one competence: the payroll's records
// 410 to 560 filled into their tables and written to their files, the checks
// of the payroll's own data and of the accounting's files, and the imports of
// the accounting's records 100 to 240.
//
// Every routine works on the context's transaction. 410 to 470 and 560 commit
// after each row they keep (commit retaining); 480 to 540 and the imports
// commit once at their end and, on an error, roll back to the last commit.
// Values reach the statements as bound parameters; the big sources (480, 500,
// 520, 540) are read set-based and written through one prepared statement.
//
// Year and month are the competence's texts of four and two characters.

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ds {
class ClientDataset;
}

namespace integration {

struct ContextoIntegracao
{
    FuncaoGeral::DbCtx db;
    // The boxes a routine shows (a row that could not be stored, a failed import).
    data::MessageSink* mensagens = nullptr;
    // The gauge and label: the text, the row's number and the total.
    std::function<void(const QString& texto, int n, int total)> progresso;
    // The run's clock (560's date and time).
    std::function<QDateTime()> agora;
    // The state of `competenciaLida` ("YYYYMM") as the run last read it: a run
    // that knows the state (it read it, or read it again after changing it)
    // spares the routines reading it over the month's pay rows again. Empty:
    // each routine reads the state itself.
    QString competenciaLida;
    QString situacaoLida;
    // The bytes of records a routine that sorts the month's rows in the
    // program holds in memory before it sets them aside in a temporary file
    // (0: its own measure).
    qsizetype memoriaDaOrdem = 0;

    db::Transaction& tx() const { return db.tx; }
    void passo(const QString& texto, int n, int total) const
    {
        if (progresso)
            progresso(texto, n, total);
    }
    void aviso(const QString& texto, const QString& titulo = data::kAttentionTitle) const;
};

// ------------------------------------------------------------ the run's error list

// TIPO (30), DESCRICAO (500, lines separated by "\r"), COD_ARQUIVO (3); created empty.
void criarListaErros(ds::ClientDataset& erros);
void inserirErro(ds::ClientDataset& erros, const QString& tipo, const QString& descricao, const QString& codArquivo);

// ------------------------------------------------------------ the payroll's records

void geraINTEGRAFOL410(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes);
void geraINTEGRAFOL420(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes);
void geraINTEGRAFOL440(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes);
void geraINTEGRAFOL460(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes);
void geraINTEGRAFOL470(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes);
// Return false when they rolled back (nothing of theirs kept).
bool geraINTEGRAFOL480(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes);
// The organ, sector, bond type and item keys 480 found over the pay rows of the
// year up to the month, kept so that a second 480 of the same run and
// competence (after the accounting's classification was imported) writes them
// again without reading the pay rows a second time. The same read of the pay
// rows also gives the month's payrolls by organ, sector and payroll kind, in
// the order 520 stores them, so that 520 need not read the pay rows either.
// Empty until read; a run that rolled back leaves it empty.
struct ChavesEnquadramento
{
    struct Chave
    {
        QString sec, setor, vinc, item;
    };
    struct Folha
    {
        QString sec, setor, tipo;
    };
    std::vector<Chave> chaves;
    std::vector<Folha> folhas;
    QString competencia;   // "YYYYMM" the keys were read for
    bool lidas = false;
};
bool geraINTEGRAFOL480(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes,
                       ChavesEnquadramento* chaves);
bool geraINTEGRAFOL500(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes);
// The month's pay rows read once in a run: 500 reads them for its bonds and keeps, in their
// bounded sort, the records of the value groups a 540 of the same competence then sums
// (else 540 reads the pay rows itself).
struct FolhaDoMes
{
    struct Valores
    {
        virtual ~Valores() = default;
        QString competencia;   // "YYYYMM" the records were read for
    };
    std::unique_ptr<Valores> valores;
};
bool geraINTEGRAFOL500(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes,
                       FolhaDoMes* folha);
bool geraINTEGRAFOL520(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes,
                       bool branco);
// With the keys a 480 of the same competence read (else as above, reading the pay rows).
bool geraINTEGRAFOL520(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes,
                       bool branco, const ChavesEnquadramento* chaves);
bool geraINTEGRAFOL540(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes,
                       bool branco);
bool geraINTEGRAFOL540(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes,
                       bool branco, FolhaDoMes* folha);
void geraINTEGRAFOL560(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes);

// ------------------------------------------------------------ checks (true: nothing found)

// A file lacking a column a check reads raises IntegracaoError naming file and column.
bool validaINTEGRAFOL500(const ContextoIntegracao& c, ds::ClientDataset& erros, const QString& ano,
                         const QString& mes);
bool validaINTEGRAFOL100(const ContextoIntegracao& c, const QString& arquivo, ds::ClientDataset& erros,
                         const QString& ano, const QString& mes);
bool validaINTEGRAFOL240(const ContextoIntegracao& c, const QString& arquivo, ds::ClientDataset& erros,
                         const QString& ano, const QString& mes);
bool validaINTEGRAFOL260(const ContextoIntegracao& c, const QString& arquivo);

// ------------------------------------------------------------ imports (true: the file was copied)

// A missing file: true for 100, false for the others. An error rolls back,
// shows its "Erro ao tentar importar ..." box and gives false.
bool importaINTEGRAFOL100(const ContextoIntegracao& c, const QString& arquivo);
bool importaINTEGRAFOL190(const ContextoIntegracao& c, const QString& arquivo);
bool importaINTEGRAFOL200(const ContextoIntegracao& c, const QString& arquivo);
bool importaINTEGRAFOL220(const ContextoIntegracao& c, const QString& arquivo);
bool importaINTEGRAFOL240(const ContextoIntegracao& c, const QString& arquivo);

// The exchange's competence "MMYYYY" as "YYYYMM", so that competences compare
// in time order; empty when it is not six characters.
QString competenciaOrdenavel(const QString& mmaaaa);

} // namespace integration
