#pragma once
// The changes of pay rows recorded in the audit database, as the rows of the
// pay-row audit report: one row per changed column shown, with the pay row
// identified by the insertion the log holds for it (registration, event,
// competence and payroll type), codes turned into readable values.
//
// The log is read on the audit database's own transaction, the names on the
// main one. Every value reaches its statement as a bound parameter.

#include "data/FuncaoGeralLookups.h"
#include "platform/report/DataSource.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>

namespace acesso {

class AlteracoesFolha
{
public:
    // `numerado`: the entity numbers its organs, budget units and sectors
    // (REL_ORG_UO_FON_SET), so those print with their numbers.
    AlteracoesFolha(db::Transaction& auditoria, FuncaoGeral::DbCtx principal, bool numerado);

    // A date left empty stands for this day (30/12/1899): an end date alone
    // covers everything up to it, a start date alone nothing.
    static QDate dataZero();

    // MATRICULA, NOME, OPERACAO, CD_PROVENTO, NOME_EVENTO, CAMPO_NOME,
    // USER_FOLHA, SYSTIME, OLD_VALUE, NEW_VALUE, PK, ANO, MES, TIPOFOLHA and
    // CD_FUNCIONA (the person, for the filter).
    static QStringList colunas();

    // The log rows of the period over pay rows (the progress's maximum).
    std::int64_t contar(const QDate& inicio, const QDate& fim);

    // The changes of the period, ordered by operator, moment, operation and
    // key; `progresso` is called with the number of log rows read so far.
    // Pay rows whose insertion is not in the log are left out: nothing
    // identifies them.
    report::DataSource ler(const QDate& inicio, const QDate& fim, const std::function<void(int)>& progresso = {});

    // The rows of one competence and payroll type, and of one registration or
    // person when given (empty: any).
    struct Escolha
    {
        QString ano;
        QString mes;
        QString tipoFolha;
        QString matricula;
        QString funcionario;
    };
    static report::DataSource daEscolha(const report::DataSource& linhas, const Escolha& e);

    // Columns that identify the pay row, its key, its operator and its
    // reference are never shown as changes.
    static bool colunaMostrada(const QString& coluna);
    // "Alteração" ('A'), "Exclusão" ('D') or "Inserção".
    static QString operacao(const QString& letra);

private:
    struct LinhaFolha
    {
        bool conhecida = false;
        QString matricula, nome, evento, nomeEvento, ano, mes, tipoFolha, funcionario;
    };
    const LinhaFolha& linhaFolha(const QString& pk);
    QString rotulo(const QString& coluna);
    QString decorar(const QString& coluna, const QString& valor);

    db::Transaction& m_auditoria;
    FuncaoGeral::DbCtx m_principal;
    bool m_numerado;
    QHash<QString, LinhaFolha> m_linhas;
    QHash<QString, QString> m_rotulos;
    QHash<QString, QString> m_decorados;
    QHash<QString, QString> m_nomes;
    QHash<QString, QString> m_eventos;
};

} // namespace acesso
