#pragma once
// The SAGRES-PB remittance of one competence: the court's own database (attached without its
// database triggers and read in a read-only transaction), the competence control kept in
// COMP_SIM, the five checks of the registers and the seven import files, run by the shared
// court-export run (data/ExportacaoTribunal.h).
//
// The court's keys this run compares with are read once, at the start of the checks, into
// memory: every candidate line is then decided without a round trip to the court's file. The
// main database's rows are read set-based and streamed to the files.

#include "courts/UfuncGerarSagresPB.h"
#include "data/ExportacaoTribunal.h"
#include "data/FuncaoGeralLookups.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class TdmSagres;

namespace courts::sagrespb {

inline const QString kSucesso = QStringLiteral("Operação Completada com Sucesso.....");
inline const QString kBaseNaoInformada = QStringLiteral("Base do Sagres não foi informada, em configurações.");
inline const QString kBaseNaoExiste = QStringLiteral("Base do Sagres não existe ou é inválida, corrija em configurações.");
inline const QString kErroConexao =
    QStringLiteral("Erro ao tentar conectar com a Base do Sagres, verifique se o arquivo é válido.");
inline const QString kSelecioneMesAno = QStringLiteral("Selecione o mês e o ano.");

// The settings of the configuration row this export reads.
struct Configuracao
{
    QString uf;           // UF
    QString caminho;      // CAMINHO_SIM: the court's database file
    QString unidade;      // COD_UG_SAGRES
    QString agrupamento;  // TIPO_AGRUP_SAGRES_PB
};
Configuracao lerConfiguracao(const FuncaoGeral::DbCtx& c);

// The six tables of the court's database this export reads.
QStringList tabelasSagres();

// Connects the court's database when the state is "PB": true when it is not needed or could be
// connected and holds the six tables as plain tables; false after the message otherwise. The
// file is attached without its database triggers and read only. `parametros` gives the
// installation's credentials for a path.
bool ValidaDBParaiba(TdmSagres& dm, const Configuracao& cfg,
                     const std::function<db::ConnectParams(const QString&)>& parametros, data::MessageSink* mensagens);

// The managing unit as the court keys it; nullopt when COD_UG_SAGRES is no number.
std::optional<qint64> unidadeNumerica(const QString& unidade);
// The message for a COD_UG_SAGRES that is no number.
QString mensagemUnidadeInvalida(const QString& unidade);

// The competence rule: `comp` ("YYYYMM") may be generated when COMP_SIM is empty, when it is
// the latest generated or the month right after it; false after the message otherwise.
bool ValidaCompetencia(const FuncaoGeral::DbCtx& c, const QString& comp);
// Records `comp` in COMP_SIM unless it is there (no commit: the run commits it with its files).
void SalvaCompetencia(db::Transaction& tx, const QString& comp);

// The court's keys, read once per run.
class ChavesSagres
{
public:
    // Reads the keys of `unidade` (and, for the checks and the latest history, of every unit).
    static std::shared_ptr<ChavesSagres> ler(db::Transaction& corte, qint64 unidade);

    // The checks: the court's post type and event of a code, at any unit (the first row by unit).
    std::optional<QString> tipoCargo(const QString& codigo8) const;
    struct Evento
    {
        int lancamento = 0;
        QString nomenclatura;
    };
    std::optional<Evento> evento(const QString& codigo6) const;

    // The generators' lookups: true when the court does not hold the item (the line is written).
    bool VerificaChaveCargo(const QString& codigo8) const;
    bool VerificaChaveVantagensDescontos(const QString& codigo6) const;
    bool VerificaChaveServidores(const QString& cpf) const;
    bool VerificaChaveMatricula(const QString& cpf, const QString& cargo8, const QString& matricula15) const;
    bool VerificaChaveAgrupamento(const QString& codigo10) const;
    bool VerificaChaveHistoricoFuncional(const QString& cpf, const QString& cargo8, const QDate& movimento,
                                         const QString& matricula15, const QString& referencia6) const;
    // True when the court has no history of the person and registration (any unit) or its
    // latest row has another post.
    bool VerificaUltimoHistoricoFuncional(const QString& cpf, const QString& cargo8, const QString& matricula15) const;

    qsizetype tamanho() const;

private:
    QHash<QString, QString> m_tipoCargo;   // any unit
    QHash<qint64, Evento> m_eventos;       // any unit
    QSet<QString> m_cargos, m_servidores, m_matriculas, m_agrupamentos, m_historicos;
    QSet<qint64> m_vantagens;
    QHash<QString, QString> m_ultimoCargo; // CPF + registration -> post of the latest history row
};

struct Parametros
{
    QString unidade;     // COD_UG_SAGRES (a number)
    QString ano;         // "2024"
    QString mes;         // "05"
    QString pasta;       // the court database's folder + "Importar"
    QString agrupamento; // TIPO_AGRUP_SAGRES_PB
    QDate hoje;          // the day the birth dates are measured from

    QDate primeiroDia() const;
    QDate ultimoDia() const;            // DataMaxSagres
    QDate nascimentoMaximo() const;     // DataNascMaxSagres: ten years before today
    QString prefixo() const;            // folder + "/" + unit + month + year
};

// The output folder beside the court's database file.
QString pastaImportar(const QString& caminhoBase);

// The whole export: the gate (competence rule), the checks, the seven writers and the
// competence recorded with the files. `corte` is the read-only transaction on the court's
// database; `mostrar` shows each court event name the event check reports.
data::ExportacaoTribunal exportacao(const FuncaoGeral::DbCtx& c, db::Transaction& corte, const Parametros& p,
                                    std::function<void(const data::ErrosExportacao&)> mostrarErros);

} // namespace courts::sagrespb
