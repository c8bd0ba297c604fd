// Stage 2: the year's registers sent to the accounting: the competence
// (410), bond types (420), items (440), organs (460) and sectors (470). Each row
// read is kept in its table (a new one takes the competence as its first
// sending) and each table written to its file; 480's keys are made of these codes.

#include "UIntegracaoEtapas.h"

#include "ArquivosIntegracao.h"

#include "data/FuncaoGeralLookups.h"
#include "platform/db/Db.h"

#include <QStringList>

namespace integration {

using namespace uintegracao_detalhe;

namespace {

// The keyed rows of 420 to 470: a row new to the year takes the competence as
// its first sending; a known row keeps it. Commits after each row.
class Mantem
{
public:
    Mantem(db::Transaction& tx, const QString& tabela, const QStringList& chave, const QStringList& outras)
        : m_update(tx, sqlUpdate(tabela, chave, outras)), m_insert(tx, sqlInsert(tabela, chave, outras)), m_tx(tx)
    {
    }
    void gravar(const Params& valores, const QString& compEnvio)
    {
        for (const auto& [nome, valor] : valores) {
            m_update.bind(nome, valor);
            m_insert.bind(nome, valor);
        }
        if (m_update.executeUpdate() == 0) {
            m_insert.bind(QStringLiteral("COMPENVIO"), compEnvio);
            m_insert.executeUpdate();
        }
        m_tx.commitRetaining();
    }

private:
    static QString sqlUpdate(const QString& tabela, const QStringList& chave, const QStringList& outras)
    {
        QStringList sets, conds;
        for (const QString& o : outras)
            sets << o + QStringLiteral(" = :") + o;
        for (const QString& k : chave)
            conds << k + QStringLiteral(" = :") + k;
        return QStringLiteral("update %1 set %2 where %3").arg(tabela, sets.join(u','), conds.join(QStringLiteral(" and ")));
    }
    static QString sqlInsert(const QString& tabela, const QStringList& chave, const QStringList& outras)
    {
        const QStringList cols = chave + outras + QStringList{QStringLiteral("COMPENVIO")};
        QStringList params;
        for (const QString& c : cols)
            params << QStringLiteral(":") + c;
        return QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, cols.join(u','), params.join(u','));
    }

    db::Query m_update;
    db::Query m_insert;
    db::Transaction& m_tx;
};

} // namespace

void geraINTEGRAFOL410(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes)
{
    const QString comp = mes + ano;
    c.tx().execute(QStringLiteral("update or insert into INTEGRAFOL410 (EXERCICIO, DTCOMPFPAG) values (:ANO, :COMP) "
                                  "matching (EXERCICIO, DTCOMPFPAG)"),
                   {{QStringLiteral("ANO"), ano}, {QStringLiteral("COMP"), comp}});
    c.tx().commitRetaining();
    gravarRegistro(c.tx(), 410, arquivo, QStringLiteral("DTCOMPFPAG = :COMP"), {{QStringLiteral("COMP"), comp}});
}

void geraINTEGRAFOL420(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes)
{
    const bool ce = FuncaoGeral::RetornaUFBanco(c.db).trimmed() == QLatin1String("CE");
    const QString sql = ce ? QStringLiteral(
                                 "select V.CODIGO as CDVINCULO, V.NOME as DEVINCULO, case when VT.SIT_FUNC = '1' then 'A ' when VT.SIT_FUNC = '2' "
                                 "then 'I ' when VT.SIT_FUNC = '3' then 'P ' end as TPVINCULO from VINCULOS V, VINCULOS_TCMCE VT "
                                 "where V.CODIGO = VT.CD_VINCULO")
                           : QStringLiteral("select V.CODIGO as CDVINCULO, V.NOME as DEVINCULO, '' as TPVINCULO from VINCULOS V");
    Mantem m(c.tx(), QStringLiteral("INTEGRAFOL420"), {"EXERCICIO", "CDVINCULO"}, {"DEVINCULO", "TPVINCULO"});
    percorrer(c, sql, {}, QStringLiteral("Gerando Vínculos "), [&](const db::Query& q) {
        // The blank that ends "A " is part of the code.
        m.gravar({{"EXERCICIO", ano}, {"CDVINCULO", cdVinculo(txt(q, 0))}, {"DEVINCULO", corte(txt(q, 1), 20)},
                  {"TPVINCULO", q.value(2).toString()}},
                 mes + ano);
    });
    gravarRegistro(c.tx(), 420, arquivo, QStringLiteral("EXERCICIO = :ANO"), {{QStringLiteral("ANO"), ano}});
}

void geraINTEGRAFOL440(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes)
{
    const QString sql = QStringLiteral(
        "select P.CODIGO, P.NOME, case when P.TIPO = '+' then 'R' when P.TIPO = '-' then 'D' end as TPITEMREMU, "
        "case when (P.CPROV = 'FA' and P.TIPO = '-') then 'DE' "
        "when (P.CPROV not in ('FA', 'DT') and P.TIPO in ('-', '+')) then 'OU' "
        "when (P.CPROV = 'DT' and P.TIPO = '-') then 'DA' else 'OU' end as GRITEMREMU, "
        "case when (P.CPROV = 'FA' and P.TIPO = '-') then 'FA' "
        "when (P.CPROV not in ('FA', 'DT') and P.TIPO in ('-', '+')) then 'XX' "
        "when (P.CPROV = 'DT' and P.TIPO = '-') then 'DD' else 'OU' end as SUGRUPITEM "
        "from PROVENTOS P where exists (select 1 from FOLHA F where F.CD_PROVENTO = P.CODIGO and F.ANO_REF = :ANO)");
    Mantem m(c.tx(), QStringLiteral("INTEGRAFOL440"), {"EXERCICIO", "CDITEMREMU"},
             {"DEITEMREMU", "TPITEMREMU", "GRITEMREMU", "SUGRUPITEM"});
    percorrer(c, sql, {{QStringLiteral("ANO"), ano}}, QStringLiteral("Gerando eventos "), [&](const db::Query& q) {
        m.gravar({{"EXERCICIO", ano}, {"CDITEMREMU", cdItemRemu(txt(q, 0))}, {"DEITEMREMU", corte(txt(q, 1), 30)},
                  {"TPITEMREMU", q.value(2)}, {"GRITEMREMU", txt(q, 3)}, {"SUGRUPITEM", txt(q, 4)}},
                 mes + ano);
    });
    gravarRegistro(c.tx(), 440, arquivo, QStringLiteral("EXERCICIO = :ANO"), {{QStringLiteral("ANO"), ano}});
}

void geraINTEGRAFOL460(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes)
{
    Mantem m(c.tx(), QStringLiteral("INTEGRAFOL460"), {"EXERCICIO", "CDSECRETA"}, {"DELOTACAO"});
    percorrer(c,
              QStringLiteral("select O.NUM_ORGAO, O.NOME from ORGAO O where (O.COMP_VIG is null or O.COMP_VIG <= :AM)"),
              {{QStringLiteral("AM"), ano + mes}}, QStringLiteral("Gerando Órgãos "), [&](const db::Query& q) {
                  m.gravar({{"EXERCICIO", ano}, {"CDSECRETA", cdSecreta(txt(q, 0))}, {"DELOTACAO", corte(txt(q, 1), 40)}},
                           mes + ano);
              });
    gravarRegistro(c.tx(), 460, arquivo, QStringLiteral("EXERCICIO = :ANO"), {{QStringLiteral("ANO"), ano}});
}

void geraINTEGRAFOL470(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes)
{
    Mantem m(c.tx(), QStringLiteral("INTEGRAFOL470"), {"EXERCICIO", "CDSECRETA", "CDSETOR"}, {"DELOTACAO"});
    percorrer(c,
              QStringLiteral("select O.NUM_ORGAO, S.NUM_SETOR, S.NOME from ORGAO O, SETOR S where S.CD_ORGAO = O.CODIGO "
                             "and (O.COMP_VIG is null or O.COMP_VIG <= :AM)"),
              {{QStringLiteral("AM"), ano + mes}}, QStringLiteral("Gerando Setores "), [&](const db::Query& q) {
                  m.gravar({{"EXERCICIO", ano}, {"CDSECRETA", cdSecreta(txt(q, 0))}, {"CDSETOR", cdSetor(txt(q, 1))},
                            {"DELOTACAO", corte(txt(q, 2), 40)}},
                           mes + ano);
              });
    gravarRegistro(c.tx(), 470, arquivo, QStringLiteral("EXERCICIO = :ANO"), {{QStringLiteral("ANO"), ano}});
}

} // namespace integration
