#include "loans/MargemDeclaracao.h"

#include "calculation/ImpostosMotor.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/PayRow.h"
#include "data/UExtenso.h"
#include "platform/report/Format.h"

#include <QHash>

#include <vector>

namespace loans {

namespace {
namespace declaracao_impl {

QString texto(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
sys::Currency valor(const db::Value& v) { return v.isNull() ? sys::Currency() : v.toCurrency(); }

enum Col {
    cONOME, cVAL_PRO, cVAL_DSP, cCON, cPRO, cDSP, cNOME, cCPROV, cQUANTIDADE, cBASE, cREF, cCPF, cMATRICULA,
    cADMISSAO, cVNOME, cCDPROV, cNPROV, cCNOME, cOPERACAO, cCD_FUNCIONA, cTIPOFALTA, cRESPONSAVEL, cCARGO_RESP
};

const QString kMascara = QStringLiteral("###,###,##0.00");

} // namespace declaracao_impl
} // namespace

data::CondicaoFiltro consultaDeclaracaoMargem(const SelecaoMargemConsig& s)
{
    const data::CondicaoFiltro tail = condicaoMargemConsig(s);
    data::CondicaoFiltro c;
    // One line per pay row with an amount (the consignments are deductions, so they have one);
    // the organ's head only when the bond's organ is the one in its pay rows.
    c.sql = QStringLiteral(
                "SELECT O.NOME ONOME, COALESCE(F.VL_TOTAL_PRO, 0) VAL_PRO, COALESCE(F.VL_TOTAL_DSP, 0) VAL_DSP,"
                " COALESCE(SUM(CASE WHEN P.CONSIGNACAO = 'S' THEN F.VL_TOTAL_DSP END), 0) CON,"
                " COALESCE(SUM(CASE WHEN P.AC_MARGEM_CONS = 'S' THEN F.VL_TOTAL_PRO END), 0) PRO,"
                " COALESCE(SUM(CASE WHEN P.AC_MARGEM_CONS = 'S' THEN F.VL_TOTAL_DSP END), 0) DSP,"
                " FUNC.NOME, P.CPROV, F.QUANTIDADE, F.BASE_CALCULO, F.REF, FUNC.CPF, VF.MATRICULA, VF.DAT_ADMISS,"
                " VINC.NOME VNOME, F.CD_PROVENTO CDPROV, P.NOME NPROV, C.NOME CNOME, F.OPERACAO, F.CD_FUNCIONA,"
                " F.TIPOFALTA, OV.RESPONSAVEL, OV.CARGO_RESP"
                " FROM FOLHA F"
                " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                " JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA"
                " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                " JOIN SETOR S ON S.CODIGO = F.CD_SETOR"
                " JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA"
                " JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO"
                " JOIN VINCULOS VINC ON VINC.CODIGO = VF.VINCULO"
                " JOIN CARGOS C ON C.CODIGO = F.CD_CARGO"
                " LEFT JOIN ORGAO OV ON OV.CODIGO = VF.ORGAO AND VF.ORGAO = F.CD_ORGAO"
                " WHERE P.ACUM_LIQUIDO = 'S' AND (COALESCE(F.VL_TOTAL_PRO, 0) > 0 OR COALESCE(F.VL_TOTAL_DSP, 0) > 0)"
                " AND F.ANO_REF = :MC_ANO AND F.MES_REF = :MC_MES AND F.TIPOFOLHA = :MC_TIPO")
            + tail.sql
            + QStringLiteral(
                " GROUP BY O.NOME, O.NUM_ORGAO, S.NUM_SETOR, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, FUNC.NOME, P.CPROV,"
                " F.QUANTIDADE, F.BASE_CALCULO, F.REF, FUNC.CPF, VF.MATRICULA, VF.DAT_ADMISS, VINC.NOME, F.CD_PROVENTO,"
                " P.NOME, C.NOME, F.OPERACAO, F.CD_FUNCIONA, F.TIPOFALTA, OV.RESPONSAVEL, OV.CARGO_RESP, P.TIPO,"
                " P.ORDEM, VF.TIPO_CONTA, F.CD_ORGAO, F.CD_SETOR, F.CD_LOTA, F.CD_FONTE, F.CD_CARGO, F.VINCULO"
                " ORDER BY O.NOME, O.NUM_ORGAO, S.NUM_SETOR, FUNC.NOME, P.TIPO, P.ORDEM, VF.TIPO_CONTA");
    c.params = {{QStringLiteral("MC_ANO"), db::Value(s.filtro.ano)},
                {QStringLiteral("MC_MES"), db::Value(s.filtro.mes)},
                {QStringLiteral("MC_TIPO"), db::Value(s.filtro.tipoFolha.left(1))}};
    c.params.insert(c.params.end(), tail.params.begin(), tail.params.end());
    return c;
}

QString numeroDeclaracao(sys::Currency v)
{
    QString t = v.toString(4);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    t.replace(u'.', u',');
    return t == u"-0" ? QStringLiteral("0") : t;
}

QString referenciaDeclaracao(const ReferenciaLinha& l, const ConfigReferencia& cfg,
                             const std::function<int()>& mesesDecimo, const std::function<int()>& dependentesIR)
{
    // The vacation due of a period: its twelfths; its REF names the period.
    if (calculation::linhaPeriodoVencido(l.cprov, l.quantidade, l.ref))
        return numeroDeclaracao(l.quantidade) + QStringLiteral("/12");
    if (!l.ref.trimmed().isEmpty())
        return l.ref;
    const QString q = numeroDeclaracao(l.quantidade);
    const QString b = numeroDeclaracao(l.base);
    const QString qb = numeroDeclaracao(l.quantidade * l.base);
    const QString k = l.cprov.trimmed();
    const auto em = [&k](std::initializer_list<const char*> cs) {
        for (const char* c : cs)
            if (k == QLatin1String(c))
                return true;
        return false;
    };
    if (k == u"AE")
        return qb + QStringLiteral("%/") + q + (l.quantidade > sys::Currency::fromUnits(1) ? QStringLiteral(" Anos") : QStringLiteral(" Ano"));
    if (em({"QE", "TR", "DE"}))
        return qb + QStringLiteral("%/") + q;
    if (em({"DF", "RF", "UT", "SP", "GR"}))
        return QStringLiteral("1");
    if (em({"DA", "SF", "TP", "AV", "FE"}))
        return q;
    if (em({"SB", "CS", "LM", "XD"}))
        return q + QStringLiteral("d");
    if (k == u"AN") {
        const QString a = cfg.adicionalNoturno.trimmed();
        if (a == u"01" || a == u"05")
            return q + QStringLiteral("h/25%");
        if (a == u"02" || a == u"06")
            return q + QStringLiteral("h/20%");
        if (a == u"03")
            return q + QStringLiteral("d/25%");
        if (a == u"04")
            return q + QStringLiteral("d/20%");
        return {};
    }
    if (em({"HE", "HD"}))
        return q + QStringLiteral("h/50%");
    if (k == u"HS")
        return q + QStringLiteral("h/75%");
    if (k == u"HC")
        return q + QStringLiteral("h/100%");
    if (k == u"DS") {
        if (cfg.d13Salario.trimmed() == u"03")
            return QStringLiteral("1");
        return QString::number(mesesDecimo ? mesesDecimo() : 0).rightJustified(2, u'0') + QStringLiteral("/12");
    }
    if (em({"FP", "DP", "FI", "DI"}))
        return q + QStringLiteral("/12");
    if (k == u"FA") {
        const QString f = cfg.falta.trimmed();
        if (f == u"01")
            return q + QStringLiteral("d");
        if (f == u"02")
            return q + QStringLiteral("h");
        if (f == u"03")
            return q + l.tipoFalta.trimmed().toLower();
        return {};
    }
    if (em({"IS", "PM", "IN", "ID", "PS", "RD"}))
        return b + QStringLiteral("%");
    if (em({"PD", "EC", "HL"})) {
        if (l.operacao.trimmed() == u"M")
            return q;
        if (l.operacao.trimmed() == u"P")
            return b + QStringLiteral("%");
        return {};
    }
    if (k == u"IR") {
        const int n = dependentesIR ? dependentesIR() : 0;
        return n == 0 ? b + QStringLiteral("%") : b + QStringLiteral("%/") + QString::number(n);
    }
    // "CA", "CF", "CC" and every category the rules do not name.
    return {};
}

QString signatarioDeclaracao(const QString& responsavel, const QString& cargoResp, const QString& gestor,
                             const QString& cargoGest)
{
    const QString r = responsavel.trimmed();
    if (!r.isEmpty() && !cargoResp.trimmed().isEmpty() && r != gestor.trimmed() && r != u".")
        return r + QStringLiteral("\r") + cargoResp.trimmed();
    return gestor.trimmed() + QStringLiteral("\r") + cargoGest.trimmed();
}

MargensDeclaracao margensDeclaracao(sys::Currency base, sys::Currency consignacoes, sys::Currency percentual)
{
    MargensDeclaracao m;
    m.base = base;
    m.consignacoes = consignacoes;
    m.bruta = base * percentual / sys::Currency::fromUnits(100);
    m.disponivel = m.bruta - consignacoes;
    m.legendaBruta = QStringLiteral("MARGEM BRUTA (") + report::formatNumber(percentual, QStringLiteral("00.00"))
                     + QStringLiteral("%)");
    // In figures and in words, the available margin as displayed: two places.
    const sys::Currency exibida = m.disponivel.roundedTo(2);
    m.margem = numeroDeclaracao(exibida);
    m.extenso = UExtenso::Extenso(exibida).trimmed();
    return m;
}

QString frasedeclaracao(const QString& nome, const MargensDeclaracao& m)
{
    return QStringLiteral("INFORMAMOS QUE O(A) SERVIDOR(A) ") + nome + QStringLiteral(", POSSUI A MARGEM DE ") + m.margem
           + QStringLiteral(" (") + m.extenso
           + QStringLiteral(") QUE PODE SER CONSIGNADO MENSALMENTE EM FOLHA DE PAGAMENTO.");
}

QString secaoBancoDeclaracao(const QString& banco, const QString& entidade)
{
    return QStringLiteral("PARA USO DO BANCO\r\rDE ACORDO COM AS INFORMAÇÕES PRESTADAS PELA COORDENADORIA DE RH E APÓS "
                          "ANÁLISE DE CRÉDITO POR ESTE BANCO (")
           + banco
           + QStringLiteral("), ESTÁ SENDO CONCEDIDO AO SERVIDOR(A) ACIMA CITADO, UM EMPRÉSTIMO DE R$__________ A SER "
                            "CREDITADO NA C/C ________________ , CUJA PRESTAÇÃO DEVERÁ SER DEBITADA, EM CONSIGNAÇÃO, NA "
                            "FOLHA DE PAGAMENTO DO(A) ")
           + entidade
           + QStringLiteral(" EM _______ PRESTAÇÕES MENSAIS DE R$__________ "
                            "(______________________________________________________)");
}

QString concordanciaDeclaracao(const QString& banco, const QString& nome)
{
    return banco + QStringLiteral(" CONCORDA COM O EMPRÉSTIMO AO SERVIDOR(A) ") + nome;
}

namespace {
namespace declaracao_impl {

const QStringList kColunas = {
    QStringLiteral("CDPROV"),      QStringLiteral("NPROV"),        QStringLiteral("VAL_PRO"),    QStringLiteral("VAL_DSP"),
    QStringLiteral("REFERENCIA"),  QStringLiteral("MATRICULA"),    QStringLiteral("NOME"),       QStringLiteral("CPF"),
    QStringLiteral("DAT_ADMISS"),  QStringLiteral("ONOME"),        QStringLiteral("CNOME"),      QStringLiteral("VNOME"),
    QStringLiteral("TOTAL_PRO"),   QStringLiteral("TOTAL_DSP"),    QStringLiteral("BASE"),       QStringLiteral("CONSIG"),
    QStringLiteral("LEGENDA_BRUTA"), QStringLiteral("BRUTA"),      QStringLiteral("DISPONIVEL"), QStringLiteral("FRASE"),
    QStringLiteral("SIGNATARIO"),  QStringLiteral("SECAO_BANCO"),  QStringLiteral("CONCORDANCIA"), QStringLiteral("GRUPO")};

// Reads the statement one bond (a run of rows with the same registration) ahead.
struct Leitor
{
    FuncaoGeral::DbCtx c;
    db::Query q;
    SelecaoMargemConsig s;
    QString banco, entidade, gestor, cargoGest;
    ConfigReferencia cfg;
    QHash<std::int64_t, int> dependentes;
    bool dependentesLidos = false;
    bool temLinha = false;   // q holds a row not yet taken
    std::vector<std::vector<report::Value>> bloco;
    std::size_t pos = 0;
    qint64 grupo = 0;

    Leitor(const FuncaoGeral::DbCtx& ctx, const data::CondicaoFiltro& consulta) : c(ctx), q(ctx.tx, consulta.sql)
    {
        for (const auto& [nome, v] : consulta.params)
            q.bind(nome, v);
        q.execute();
        temLinha = q.next();
    }

    int dependentesIR(std::int64_t pessoa)
    {
        if (!dependentesLidos) {
            calculation::MotorImpostos motor(c.tx);
            dependentes = motor.NumDependCompetencia(s.filtro.mes, s.filtro.ano, QStringLiteral("S"));
            dependentesLidos = true;
        }
        return dependentes.value(pessoa, 0);
    }

    bool proximoBloco()
    {
        bloco.clear();
        pos = 0;
        if (!temLinha)
            return false;
        const QString matricula = texto(q.value(cMATRICULA));
        sys::Currency totalPro, totalDsp, base, con;
        QString nome, responsavel, cargoResp;
        while (temLinha && texto(q.value(cMATRICULA)) == matricula) {
            const sys::Currency pro = valor(q.value(cVAL_PRO)), dsp = valor(q.value(cVAL_DSP));
            totalPro += pro;
            totalDsp += dsp;
            base += valor(q.value(cPRO)) - valor(q.value(cDSP));
            con += valor(q.value(cCON));
            nome = texto(q.value(cNOME));
            responsavel = texto(q.value(cRESPONSAVEL));
            cargoResp = texto(q.value(cCARGO_RESP));
            ReferenciaLinha r{q.value(cREF).isNull() ? QString() : q.value(cREF).toString(), texto(q.value(cCPROV)),
                              texto(q.value(cOPERACAO)), texto(q.value(cTIPOFALTA)), valor(q.value(cQUANTIDADE)),
                              valor(q.value(cBASE))};
            const std::int64_t pessoa = q.value(cCD_FUNCIONA).toInt();
            const QString referencia = referenciaDeclaracao(
                r, cfg, [&] { return FuncaoGeral::QtdeMesesDecimo(c, s.filtro.ano, s.filtro.mes, matricula); },
                [&] { return dependentesIR(pessoa); });
            const auto vazioSeZero = [](sys::Currency v) {
                return v.isZero() ? QString() : report::formatNumber(v, kMascara);
            };
            bloco.push_back({report::Value(texto(q.value(cCDPROV))), report::Value(texto(q.value(cNPROV))),
                             report::Value(vazioSeZero(pro)), report::Value(vazioSeZero(dsp)), report::Value(referencia),
                             report::Value(matricula), report::Value(nome), report::Value(texto(q.value(cCPF))),
                             q.value(cADMISSAO).isNull() ? report::Value() : report::Value(q.value(cADMISSAO).toDate()),
                             report::Value(texto(q.value(cONOME))), report::Value(texto(q.value(cCNOME))),
                             report::Value(texto(q.value(cVNOME)))});
            temLinha = q.next();
        }
        const MargensDeclaracao m = margensDeclaracao(base, con, s.percentual);
        const QString signatario = signatarioDeclaracao(responsavel, cargoResp, gestor, cargoGest);
        ++grupo;
        const std::vector<report::Value> totais = {
            report::Value(report::formatNumber(totalPro, kMascara)), report::Value(report::formatNumber(totalDsp, kMascara)),
            report::Value(report::formatNumber(base, kMascara)),     report::Value(report::formatNumber(con, kMascara)),
            report::Value(m.legendaBruta),                           report::Value(report::formatNumber(m.bruta, kMascara)),
            report::Value(report::formatNumber(m.disponivel, kMascara)), report::Value(frasedeclaracao(nome, m)),
            report::Value(signatario),                               report::Value(secaoBancoDeclaracao(banco, entidade)),
            report::Value(concordanciaDeclaracao(banco, nome)),      report::Value(QString::number(grupo))};
        for (auto& linha : bloco)
            linha.insert(linha.end(), totais.begin(), totais.end());
        return true;
    }

    bool proxima(std::vector<report::Value>& row)
    {
        if (pos >= bloco.size() && !proximoBloco())
            return false;
        row = std::move(bloco[pos++]);
        return true;
    }
};

} // namespace declaracao_impl
} // namespace

DeclaracaoMargemLeitura lerDeclaracaoMargem(const FuncaoGeral::DbCtx& c, const SelecaoMargemConsig& s,
                                            const QString& banco)
{
    using namespace declaracao_impl;
    auto leitor = std::make_shared<Leitor>(c, consultaDeclaracaoMargem(s));
    leitor->s = s;
    leitor->banco = banco;
    {
        db::Query e(c.tx, QStringLiteral("SELECT RAZAO_SOCIAL, GESTOR, CARGO_GEST FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
        e.execute();
        if (e.next()) {
            leitor->entidade = texto(e.value(0));
            leitor->gestor = texto(e.value(1));
            leitor->cargoGest = texto(e.value(2));
        }
        db::Query p(c.tx, QStringLiteral("SELECT ADCIONAL_NOTURNO, D13_SALARIO, FALTA FROM PARAMS_SYSTEM"));
        p.execute();
        if (p.next())
            leitor->cfg = {texto(p.value(0)), texto(p.value(1)), texto(p.value(2))};
    }
    DeclaracaoMargemLeitura r;
    r.vazia = !leitor->temLinha;
    r.dados = report::DataSource::cursor(kColunas, [leitor](std::vector<report::Value>& row) { return leitor->proxima(row); });
    return r;
}

} // namespace loans
