#include "loans/MargensParceiros.h"

#include "loans/RetornoConsignado.h"
#include "platform/db/Db.h"
#include "platform/textfile/Record.h"

namespace loans {

namespace {
namespace margensparceiros_impl {

QString texto(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

struct Linha
{
    const VinculoMargem* v;
    const MargensVinculo* m;
};
using FZ = textfile::Fields<Linha>;
const textfile::Layout<Linha> kZetra(QStringLiteral("margem Zetra"), 216, {
    FZ::N(1, 10, QStringLiteral("Matrícula"), [](const Linha& l) { return l.v->matricula; }),
    FZ::N(11, 11, QStringLiteral("CPF"), [](const Linha& l) { return l.v->cpf; }),
    FZ::A(22, 50, QStringLiteral("Nome"), [](const Linha& l) { return l.v->nome; }, 50),
    FZ::literal(72, "001"),
    FZ::N(75, 3, QStringLiteral("Órgão"), [](const Linha& l) { return l.v->orgao; }),
    FZ::N(78, 10, QStringLiteral("Margem consignável"), [](const Linha& l) { return valorRetorno(l.m->margem); }),
    FZ::N(88, 10, QStringLiteral("Benefício cartão"), [](const Linha& l) { return valorRetorno(l.m->cartao); }),
    FZ::exact(98, 8, QStringLiteral("Nascimento"), [](const Linha& l) { return textfile::date(l.v->nascimento); }),
    FZ::exact(106, 8, QStringLiteral("Admissão"), [](const Linha& l) { return textfile::date(l.v->admissao); }),
    FZ::literal(114, "00000000"),
    FZ::A(122, 40, QStringLiteral("Vínculo"), [](const Linha& l) { return l.v->vinculoNome; }),
    FZ::A(162, 40, QStringLiteral("Lotação"), [](const Linha& l) { return l.v->lotacao; }, 40),
    FZ::N(202, 15, QStringLiteral("RG"), [](const Linha& l) { return l.v->rg; }, 15),
});

} // namespace margensparceiros_impl
} // namespace

MargensVinculo margensDoVinculo(const VinculoMargem& v, sys::Currency percentual, sys::Currency percentualCartao)
{
    MargensVinculo m;
    if (!v.base || *v.base < sys::Currency())
        return m;
    if (v.consigna)
        m.margem = *v.base * sys::Rate::percent(percentual);
    m.cartao = *v.base * sys::Rate::percent(percentualCartao);
    return m;
}

QString linhaZetra(const VinculoMargem& v, const MargensVinculo& m) { return margensparceiros_impl::kZetra.line({&v, &m}); }

QString linhaQuantumWeb(const VinculoMargem& v, const MargensVinculo& m)
{
    return v.matricula + v.nome + v.cpf + valorRetorno(m.margem) + valorRetorno(m.cartao) + v.setor + v.orgao + v.vinculo
           + textfile::date(v.nascimento) + textfile::date(v.admissao);
}

qint64 lerVinculosMargem(db::Transaction& tx, const QString& competencia,
                         const std::function<void(const VinculoMargem&)>& vinculo)
{
    using margensparceiros_impl::texto;
    // The pay rows of the margin events join each bond through the registration index; a bond
    // without them keeps its line with no base.
    db::Query q(tx, QStringLiteral(
        "SELECT VF.MATRICULA, FUNC.NOME, FUNC.CPF, FUNC.RG, L.NOME, FUNC.DATANASC, VF.ORGAO, VF.DAT_ADMISS, V.NOME,"
        " V.CONSIGNA, VF.VINCULO, VF.SETOR,"
        " SUM(IIF(P.CODIGO IS NULL, NULL, COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0))) BASE"
        " FROM VINCULOS_FUNCIONARIO VF"
        " JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA"
        " JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO"
        " JOIN VINCULOS V ON V.CODIGO = VF.VINCULO"
        " JOIN SETOR S ON S.CODIGO = VF.SETOR"
        " LEFT JOIN FOLHA F ON F.MATRICULA = VF.MATRICULA AND F.ANO_REF = :ANO AND F.MES_REF = :MES AND F.TIPOFOLHA = 'N'"
        " LEFT JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO AND P.AC_MARGEM_CONS = 'S'"
        " WHERE VF.ATIVO = 'S'"
        " GROUP BY VF.MATRICULA, FUNC.NOME, FUNC.CPF, FUNC.RG, L.NOME, FUNC.DATANASC, VF.ORGAO, VF.DAT_ADMISS, V.NOME,"
        " V.CONSIGNA, VF.VINCULO, VF.SETOR"
        " ORDER BY VF.MATRICULA"));
    q.bind(QStringLiteral("ANO"), competencia.left(4)).bind(QStringLiteral("MES"), competencia.mid(4, 2));
    q.execute();
    qint64 n = 0;
    VinculoMargem v;
    while (q.next()) {
        v.matricula = texto(q.value(0));
        v.nome = texto(q.value(1));
        v.cpf = texto(q.value(2));
        v.rg = texto(q.value(3));
        v.lotacao = texto(q.value(4));
        v.nascimento = q.value(5).isNull() ? QDate() : q.value(5).toDate();
        v.orgao = texto(q.value(6));
        v.admissao = q.value(7).isNull() ? QDate() : q.value(7).toDate();
        v.vinculoNome = texto(q.value(8));
        v.consigna = texto(q.value(9)) == u"S";
        v.vinculo = texto(q.value(10));
        v.setor = texto(q.value(11));
        v.base = q.value(12).isNull() ? std::nullopt : std::optional<sys::Currency>(q.value(12).toCurrency());
        ++n;
        vinculo(v);
    }
    return n;
}

ResultadoMargens gerarMargensZetraQw(db::Transaction& tx, LayoutMovimento layout, const QString& competencia,
                                     sys::Currency percentual, sys::Currency percentualCartao,
                                     const QString& destino, const std::function<void(qint64)>& progresso,
                                     const textfile::Output::Rename& renomear)
{
    if (destino.trimmed().isEmpty())
        throw RecusaMargens(kMsgInformeMargem);
    const bool zetra = layout == LayoutMovimento::Zetra;
    textfile::Output saida;
    if (renomear)
        saida.setRename(renomear);
    textfile::Writer& w = saida.open(destino, {.lineLength = zetra ? 216 : 0});
    ResultadoMargens r;
    r.linhas = lerVinculosMargem(tx, competencia, [&](const VinculoMargem& v) {
        const MargensVinculo m = margensDoVinculo(v, percentual, percentualCartao);
        w.write(zetra ? linhaZetra(v, m) : linhaQuantumWeb(v, m));
        if (progresso)
            progresso(w.lines());
    });
    saida.commit();
    return r;
}

} // namespace loans
