#include "loans/MargensParceiros.h"

#include "bank/CamposRemessa.h"
#include "data/reports/UMalaDireta.h"
#include "loans/RetornoConsignado.h"
#include "platform/db/Db.h"
#include "platform/textfile/Record.h"

#include <QDir>
#include <QFileInfo>

namespace loans {

namespace {
namespace margensparceiros_impl {

QString texto(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

struct Linha
{
    const VinculoMargem* v;
    const MargensVinculo* m;
};
using FZ = bank::Campo<Linha>;
const textfile::Layout<Linha> kZetra(QStringLiteral("margem Zetra"), 216, {
    FZ::N(1, 10, QStringLiteral("Matrícula"), [](const Linha& l) { return l.v->matricula; }),
    FZ::N(11, 11, QStringLiteral("CPF"), [](const Linha& l) { return l.v->cpf; }),
    FZ::A(22, 50, QStringLiteral("Nome"), [](const Linha& l) { return l.v->nome; }, 50),
    FZ::literal(72, "001"),
    FZ::N(75, 3, QStringLiteral("Órgão"), [](const Linha& l) { return l.v->orgao; }),
    FZ::textoComZeros(78, 10, QStringLiteral("Margem consignável"),
                      [](const Linha& l) { return valorRetorno(l.m->margem); }),
    FZ::textoComZeros(88, 10, QStringLiteral("Benefício cartão"),
                      [](const Linha& l) { return valorRetorno(l.m->cartao); }),
    FZ::exact(98, 8, QStringLiteral("Nascimento"), [](const Linha& l) { return textfile::date(l.v->nascimento); }),
    FZ::exact(106, 8, QStringLiteral("Admissão"), [](const Linha& l) { return textfile::date(l.v->admissao); }),
    FZ::literal(114, "00000000"),
    FZ::A(122, 40, QStringLiteral("Vínculo"), [](const Linha& l) { return l.v->vinculoNome; }),
    FZ::A(162, 40, QStringLiteral("Lotação"), [](const Linha& l) { return l.v->lotacao; }, 40),
    FZ::N(202, 15, QStringLiteral("RG"), [](const Linha& l) { return l.v->rg; }, 15),
});

// "0.00" with "." (two places, half away from zero), cut to 15, filled on the left with "0".
QString valor15(sys::Currency v) { return valorRetorno(v).left(15).rightJustified(15, u'0'); }
QString zeros15() { return QStringLiteral("0.00").rightJustified(15, u'0'); }
QString sn(bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); }

const char* const kServidoresGenp =
    "SELECT 'D', FUNC.CPF, FUNC.RG, FUNC.T_ELEITOR, FUNC.ZONA_ELEITORAL, FUNC.SECAO_ELEITORAL, FUNC.NOME,"
    " CASE WHEN FUNC.ESTADO_CIVIL = 'S' THEN 'solteiro' WHEN FUNC.ESTADO_CIVIL = 'D' THEN 'Divorciado'"
    " WHEN FUNC.ESTADO_CIVIL = 'C' THEN 'Casado' WHEN FUNC.ESTADO_CIVIL = 'V' THEN 'Viuvo'"
    " WHEN FUNC.ESTADO_CIVIL = 'J' THEN 'Outros' END AS ESTADO_CIVIL,"
    " FUNC.SEXO, FUNC.DATANASC, FUNC.PAI, FUNC.MAE,"
    " (SELECT COUNT(*) FROM DEPENDENTES D WHERE D.COD_FUNCIO = FUNC.MATRICULA) DEP,"
    " FUNC.EMAIL, FUNC.TELEFONE1, FUNC.TELEFONE2, FUNC.TELEFONE2, FUNC.RUA, FUNC.BAIRRO, FUNC.CEP,"
    " (SELECT M.NOME_MUNICIPIO FROM MUNICIPIO M WHERE M.COD_IBGE = FUNC.COD_IBGE) MUN,"
    " (SELECT M.COD_UF FROM MUNICIPIO M WHERE M.COD_IBGE = FUNC.COD_IBGE) UF, FUNC.RUA AS ENDERECO_COMERCIAL,"
    " FUNC.BAIRRO BAIRRO_COMERCIAL, FUNC.CEP CEP_COMERCIAL,"
    " (SELECT M.NOME_MUNICIPIO FROM MUNICIPIO M WHERE M.COD_IBGE = FUNC.CD_NATURALIDADE) MUN_COMERCIAL,"
    " (SELECT M.COD_UF FROM MUNICIPIO M WHERE M.COD_IBGE = FUNC.CD_NATURALIDADE) UF_COMERCIAL,"
    " 'CAIXA ECONOMICA', VF.BANCO, SUBSTRING(VF.AGENCIA FROM 1 FOR 4) AGENCIA,"
    " SUBSTRING(VF.AGENCIA FROM 5 FOR 1) AGENCIADIGITO, SUBSTRING(VF.CONTA FROM 1 FOR 12) CONTA,"
    " SUBSTRING(VF.CONTA FROM 12 FOR 1) CONTADIGITO,"
    " CASE WHEN FUNC.GRAU_INSTRUCAO IN ('01', '02', '03', '04', '05') THEN 'P'"
    " WHEN FUNC.GRAU_INSTRUCAO IN ('06') THEN 'MI' WHEN FUNC.GRAU_INSTRUCAO IN ('07') THEN 'M'"
    " WHEN FUNC.GRAU_INSTRUCAO IN ('08') THEN 'SI' WHEN FUNC.GRAU_INSTRUCAO IN ('09', '10', '11') THEN 'S'"
    " END AS FORMACAO"
    " FROM FUNCIONARIO FUNC, VINCULOS_FUNCIONARIO VF WHERE VF.CD_FUNCIONA = FUNC.MATRICULA AND VF.ATIVO = 'S'";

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

QString consultaServidoresGenp() { return QString::fromLatin1(margensparceiros_impl::kServidoresGenp); }

QString headerGenp(const QString& razaoSocial, const QString& competencia, const QDate& hoje)
{
    return QStringLiteral("H") + razaoSocial.left(50).leftJustified(50) + QStringLiteral("RETORNO").leftJustified(30)
           + competencia.left(6) + textfile::date(hoje, textfile::DateForm::YYYYMMDD);
}

QString traillerGenp(qint64 quantidade, const QString& valor)
{
    return QStringLiteral("T") + QString::number(quantidade).left(10).rightJustified(10, u'0')
           + valor.left(15).rightJustified(15, u'0');
}

sys::Currency margemGenp(const VinculoGenp& v, int percentual)
{
    const sys::Currency p = sys::Currency::fromUnits(percentual);
    const sys::Currency mensal = (v.baseMargem - (v.previdencia + v.irrf)) * sys::Rate::percent(p);
    const sys::Currency porcento = v.baseMargem * sys::Rate::percent(p);
    return mensal + porcento * sys::Rate::ratio(1, 12) + porcento * sys::Rate::ratio(1, 36);
}

QString registroFol(const VinculoGenp& v, sys::Currency margem)
{
    using namespace margensparceiros_impl;
    const QString& i = v.ingresso;
    QString l = QStringLiteral("D") + v.nome.left(40).leftJustified(40) + v.cpf.left(11).rightJustified(11, u'0')
                + v.matricula.left(15).rightJustified(15, u'0') + v.cargo.left(8).rightJustified(8, u'0')
                + v.cargoNome.left(30).leftJustified(30) + v.orgao.left(8).rightJustified(8, u'0')
                + v.orgaoNome.left(30).leftJustified(30) + v.banco.left(3).rightJustified(3, u'0')
                + v.agencia.left(4).rightJustified(6, u'0') + v.agencia.mid(4, 1).rightJustified(2, u'0')
                + v.conta.left(11).rightJustified(20, u'0') + v.conta.mid(11, 1).rightJustified(2, u'0')
                + valor15(margem) + textfile::date(v.admissao) + QStringLiteral("00000000") + sn(i == u"N")
                + sn(i == u"T") + sn(i == u"R") + sn(i == u"P") + sn(i == u"N") + sn(i == u"C") + sn(i == u"M")
                + valor15(v.bruto) + valor15(v.bruto - (v.previdencia + v.irrf)) + valor15(v.descontos)
                + valor15(v.salarioBase) + valor15(v.horasExtras);
    for (int k = 0; k < 7; ++k)
        l += zeros15();
    l += valor15(v.irrf) + valor15(v.previdencia) + valor15(v.faltas);
    for (int k = 0; k < 4; ++k)
        l += zeros15();
    return l + QStringLiteral("001") + QStringLiteral("NORMAL").leftJustified(30);
}

ResultadoGenp gerarMargensGenp(db::Transaction& tx, const QString& competencia, sys::Currency percentual,
                               const QString& caminho, const QDate& hoje, data::MessageSink& mensagens,
                               const std::function<void(qint64)>& progresso, const textfile::Output::Rename& renomear)
{
    using namespace margensparceiros_impl;
    if (caminho.trimmed().isEmpty())
        throw RecusaMargens(kMsgInformeMargem);
    // The margin formula takes the percentage as a whole number: refused before any file.
    if (percentual.raw() % sys::Currency::Scale != 0)
        throw RecusaMargens(kMsgPercentualInteiro);
    const int pct = int(percentual.raw() / sys::Currency::Scale);
    const QString pasta = QFileInfo(caminho.trimmed()).absolutePath();
    if (!QDir().mkpath(pasta))
        throw textfile::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));

    ResultadoGenp r;
    r.csv = QDir(pasta).filePath(QStringLiteral("Servidores.csv"));
    {
        db::Query q(tx, QString::fromLatin1(kServidoresGenp));
        q.execute();
        UMalaDireta::LinhasCSV linhas = UMalaDireta::linhasDaConsulta(q);
        UMalaDireta::OpcoesCSV o;
        o.formatoData = QStringLiteral("DDMMYYYY");
        o.formatoMoeda = QStringLiteral("########0.00");
        o.virgulaPorPonto = true;
        o.vlrExtenso = false;
        o.titulo = false;
        o.mensagem = true;
        o.protegerFormulas = false; // the partner's file: its layout, cell for cell
        UMalaDireta::GeraCSV(r.csv, o, linhas, mensagens);
    }

    QString razao;
    {
        db::Query e(tx, QStringLiteral("SELECT RAZAO_SOCIAL FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
        e.execute();
        if (e.next())
            razao = texto(e.value(0));
    }
    r.margem = QDir(pasta).filePath(QStringLiteral("margem.txt"));
    textfile::Output saida;
    if (renomear)
        saida.setRename(renomear);
    textfile::Writer& w = saida.open(r.margem);
    w.write(headerGenp(razao, competencia, hoje));
    // One row per bond and combination of post and organ in its pay rows; the sums are the
    // bond's over all its normal pay rows of the competence (the window over the groups).
    const auto soma = [](const char* expr, const char* nome) {
        return QStringLiteral(" SUM(SUM(%1)) OVER (PARTITION BY F.MATRICULA) %2,").arg(QString::fromLatin1(expr), QString::fromLatin1(nome));
    };
    QString sql = QStringLiteral(
        "SELECT FUNC.NOME, FUNC.CPF, F.MATRICULA, F.CD_CARGO, C.NOME, F.CD_ORGAO, O.NOME, VF.BANCO, VF.AGENCIA,"
        " VF.CONTA, VF.DAT_ADMISS, VT.F_INGRESSO,");
    sql += soma("COALESCE(F.VL_TOTAL_PRO, 0)", "BRUTO");
    sql += soma("COALESCE(F.VL_TOTAL_DSP, 0)", "DESCONTOS");
    sql += soma("IIF(F.CPROV = 'SB', COALESCE(F.VL_TOTAL_PRO, 0), 0)", "SALARIO");
    sql += soma("IIF(F.CPROV = 'HE', COALESCE(F.VL_TOTAL_PRO, 0), 0)", "HORAS");
    sql += soma("IIF(F.CPROV = 'IR', COALESCE(F.VL_TOTAL_DSP, 0), 0)", "IRRF");
    sql += soma("IIF(F.CPROV IN ('IN', 'PM'), COALESCE(F.VL_TOTAL_DSP, 0), 0)", "PREVIDENCIA");
    sql += soma("IIF(F.CPROV = 'FA', COALESCE(F.VL_TOTAL_DSP, 0), 0)", "FALTAS");
    sql += soma("IIF(P.AC_MARGEM_CONS = 'S', COALESCE(F.VL_TOTAL_PRO, 0), 0)", "BASE");
    sql.chop(1);
    sql += QStringLiteral(
        " FROM FOLHA F"
        " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
        " JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA"
        " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
        " JOIN VINCULOS V ON V.CODIGO = F.VINCULO AND V.CODIGO = VF.VINCULO"
        " JOIN VINCULOS_TCMCE VT ON VT.CD_VINCULO = V.CODIGO"
        " JOIN CARGOS C ON C.CODIGO = F.CD_CARGO"
        " JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO"
        " WHERE V.CONSIGNA = 'S' AND F.ANO_REF = :ANO AND F.MES_REF = :MES AND F.TIPOFOLHA = 'N'"
        " GROUP BY FUNC.NOME, FUNC.CPF, F.MATRICULA, F.CD_CARGO, C.NOME, F.CD_ORGAO, O.NOME, VF.BANCO, VF.AGENCIA,"
        " VF.CONTA, VF.DAT_ADMISS, VT.F_INGRESSO"
        " ORDER BY FUNC.NOME, F.MATRICULA, F.CD_CARGO, F.CD_ORGAO");
    db::Query q(tx, sql);
    q.bind(QStringLiteral("ANO"), competencia.left(4)).bind(QStringLiteral("MES"), competencia.mid(4, 2));
    q.execute();
    VinculoGenp v;
    while (q.next()) {
        v.nome = texto(q.value(0));
        v.cpf = texto(q.value(1));
        v.matricula = texto(q.value(2));
        v.cargo = texto(q.value(3));
        v.cargoNome = texto(q.value(4));
        v.orgao = texto(q.value(5));
        v.orgaoNome = texto(q.value(6));
        v.banco = texto(q.value(7));
        v.agencia = texto(q.value(8));
        v.conta = texto(q.value(9));
        v.admissao = q.value(10).isNull() ? QDate() : q.value(10).toDate();
        v.ingresso = texto(q.value(11));
        v.bruto = q.value(12).toCurrency();
        v.descontos = q.value(13).toCurrency();
        v.salarioBase = q.value(14).toCurrency();
        v.horasExtras = q.value(15).toCurrency();
        v.irrf = q.value(16).toCurrency();
        v.previdencia = q.value(17).toCurrency();
        v.faltas = q.value(18).toCurrency();
        v.baseMargem = q.value(19).toCurrency();
        const sys::Currency m = margemGenp(v, pct);
        w.write(registroFol(v, m));
        ++r.detalhes;
        // The trailer sums the margins as the details print them.
        r.somaMargens += *sys::Currency::parse(valorRetorno(m));
        if (progresso)
            progresso(r.detalhes);
    }
    w.write(traillerGenp(r.detalhes, valorRetorno(r.somaMargens)));
    saida.commit();
    return r;
}

} // namespace loans
