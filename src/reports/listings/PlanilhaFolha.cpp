#include "reports/listings/PlanilhaFolha.h"

#include "data/FigurasFolha.h"
#include "data/FiltroFolha.h"
#include "platform/office/Workbook.h"

#include <QHash>
#include <QSet>

#include <map>
#include <stdexcept>

namespace listings {

namespace {
namespace planilhafolha_impl {

// The fixed columns: label and, for a text, the width a value is cut to.
struct Coluna
{
    const char16_t* rotulo;
    int largura; // 0: not a text
};
enum : int {
    cMatricula, cNome, cCpf, cPis, cSexo, cRua, cNascimento, cAdmissao, cMeses, cAnosMeses, cDeslig, cCh,
    cOrgao, cSetor, cLotacao, cVinculo, cCargo, cMotivo, cEventos
};
const Coluna kColunas[] = {
    {u"Matrícula", 7},   {u"Nome", 60},        {u"CPF", 11},     {u"PIS_PASEP", 11},     {u"Sexo", 11},
    {u"Endereço", 60},   {u"Dta. Nascimento", 0}, {u"Dta. Admissão", 0}, {u"MESES", 0}, {u"ANOS_MESES", 60},
    {u"Dta. Demissão", 0}, {u"CH", 0},          {u"ORGAO", 60},   {u"SETOR", 60},         {u"LOTACAO", 60},
    {u"Vínculo", 60},    {u"Cargo", 60},       {u"MOTIVO", 60},
};
const QString kFormatoValor = QStringLiteral("#,##0.00");

// The columns every bond line reads, over VF, FUNC, O, S, L, V and C.
const QString kDadosVinculo = QStringLiteral(
    "VF.MATRICULA AS MATRICULA_VF, FUNC.NOME AS NFUNC, FUNC.CPF, FUNC.PIS_PASEP, FUNC.SEXO, FUNC.RUA, "
    "FUNC.DATANASC, VF.DAT_ADMISS, VF.DATA_DESLIG, VF.HORA_SEM, VF.ATIVO, VF.COD_DESLIG, "
    "VF.ORGAO AS CD_ORGAO_VF, O.NOME AS ONOME, VF.SETOR AS CD_SETOR_VF, S.NOME AS NSETOR, "
    "VF.LOTACAO AS CD_LOTA_VF, L.NOME AS LNOME, VF.VINCULO AS CD_VINC_VF, V.NOME AS VNOME, "
    "VF.CARGO AS CD_CARGO_VF, C.NOME AS CNOME");
const QString kAgrupaVinculo = QStringLiteral(
    "VF.MATRICULA, FUNC.NOME, FUNC.CPF, FUNC.PIS_PASEP, FUNC.SEXO, FUNC.RUA, FUNC.DATANASC, VF.DAT_ADMISS, "
    "VF.DATA_DESLIG, VF.HORA_SEM, VF.ATIVO, VF.COD_DESLIG, VF.ORGAO, O.NOME, VF.SETOR, S.NOME, VF.LOTACAO, "
    "L.NOME, VF.VINCULO, V.NOME, VF.CARGO, C.NOME");

// A leave counts in the month when it overlaps it; an open leave (no end) from its start on.
const QString kAfastadoNoMes = QStringLiteral(
    " AND A.DATA_INICIAL <= :PF_FIM AND (A.DATA_FINAL >= :PF_INI OR A.DATA_FINAL IS NULL)");

struct Evento
{
    QString codigo;
    bool debito = false;
};

// The bond's data as read from a row of kDadosVinculo.
struct Indices
{
    int matricula, nome, cpf, pis, sexo, rua, nasc, adm, deslig, hora, ativo, codDeslig, orgao, onome, setor,
        nsetor, lota, lnome, vinc, vnome, cargo, cnome;
    explicit Indices(const db::Query& q)
    {
        auto i = [&](const char* n) { return q.columnIndex(QString::fromLatin1(n)); };
        matricula = i("MATRICULA_VF");
        nome = i("NFUNC");
        cpf = i("CPF");
        pis = i("PIS_PASEP");
        sexo = i("SEXO");
        rua = i("RUA");
        nasc = i("DATANASC");
        adm = i("DAT_ADMISS");
        deslig = i("DATA_DESLIG");
        hora = i("HORA_SEM");
        ativo = i("ATIVO");
        codDeslig = i("COD_DESLIG");
        orgao = i("CD_ORGAO_VF");
        onome = i("ONOME");
        setor = i("CD_SETOR_VF");
        nsetor = i("NSETOR");
        lota = i("CD_LOTA_VF");
        lnome = i("LNOME");
        vinc = i("CD_VINC_VF");
        vnome = i("VNOME");
        cargo = i("CD_CARGO_VF");
        cnome = i("CNOME");
    }
};

QString texto(const db::Query& q, int i) { return q.value(i).toString(); }
QString codigoNome(const db::Query& q, int codigo, int nome) { return texto(q, codigo) + QStringLiteral(" - ") + texto(q, nome); }

class Escrita
{
public:
    Escrita(office::Workbook& wb, int folha, QDate hoje) : m_wb(wb), m_folha(folha), m_hoje(hoje) {}

    void texto(int linha, int coluna, const QString& valor)
    {
        const int largura = coluna < cEventos ? kColunas[coluna].largura : 60;
        if (!valor.isEmpty())
            m_wb.setText(m_folha, linha, coluna, valor.left(largura));
    }

    // The personal, bond and code-and-name columns, and the situation.
    void dados(int linha, const db::Query& q, const Indices& i, const QString& motivo)
    {
        texto(linha, cMatricula, planilhafolha_impl::texto(q, i.matricula));
        texto(linha, cNome, planilhafolha_impl::texto(q, i.nome));
        texto(linha, cCpf, planilhafolha_impl::texto(q, i.cpf));
        texto(linha, cPis, planilhafolha_impl::texto(q, i.pis));
        texto(linha, cSexo, planilhafolha_impl::texto(q, i.sexo));
        texto(linha, cRua, planilhafolha_impl::texto(q, i.rua));
        m_wb.setDate(m_folha, linha, cNascimento, q.value(i.nasc).toDate());
        const QDate admissao = q.value(i.adm).toDate();
        m_wb.setDate(m_folha, linha, cAdmissao, admissao);
        if (admissao.isValid()) {
            const int meses = mesesDeServico(admissao, m_hoje);
            m_wb.setInteger(m_folha, linha, cMeses, meses);
            texto(linha, cAnosMeses, anosMeses(meses));
        }
        m_wb.setDate(m_folha, linha, cDeslig, q.value(i.deslig).toDate());
        if (!q.value(i.hora).isNull())
            m_wb.setInteger(m_folha, linha, cCh, q.value(i.hora).toInt());
        texto(linha, cOrgao, codigoNome(q, i.orgao, i.onome));
        texto(linha, cSetor, codigoNome(q, i.setor, i.nsetor));
        texto(linha, cLotacao, codigoNome(q, i.lota, i.lnome));
        texto(linha, cVinculo, codigoNome(q, i.vinc, i.vnome));
        texto(linha, cCargo, codigoNome(q, i.cargo, i.cnome));
        texto(linha, cMotivo, motivo);
    }

private:
    office::Workbook& m_wb;
    int m_folha;
    QDate m_hoje;
};

void vincular(db::Query& q, const FuncaoGeral::SqlParams& params)
{
    for (const auto& [nome, v] : params)
        q.bind(nome, v);
}

} // namespace planilhafolha_impl
} // namespace

QString validarPlanilhaFolha(const OpcoesPlanilhaFolha& o)
{
    const QString ano = o.escolhas.ano.trimmed();
    bool ok = false;
    const int a = ano.toInt(&ok);
    if (!ok || a < 1 || a > 9999)
        return QStringLiteral("'%1' não é um ano válido.").arg(o.escolhas.ano);
    const int m = o.escolhas.mes.toInt(&ok);
    if (!ok || m < 1 || m > 12)
        return QStringLiteral("Selecione o mês da competência.");
    data::OpcoesFiltroFolha f;
    f.banco = o.banco.trimmed();
    return data::validarFiltroFolha(o.escolhas, f);
}

int mesesDeServico(const QDate& admissao, const QDate& hoje)
{
    if (!admissao.isValid() || !hoje.isValid() || admissao > hoje)
        return 0;
    int meses = (hoje.year() - admissao.year()) * 12 + hoje.month() - admissao.month();
    if (hoje.day() < admissao.day() && !(hoje.day() == hoje.daysInMonth() && admissao.day() > hoje.day()))
        --meses;
    return meses;
}

QString anosMeses(int meses)
{
    return QString::number(meses / 12) + u'.' + QString::number(meses % 12).rightJustified(2, u'0');
}

QString motivoDesligamento(const QString& codigo)
{
    static const std::map<QString, QString> t = {
        {QStringLiteral("10"), QStringLiteral(" DESLIGADO - Rescisão com justa causa por iniciativa empregador")},
        {QStringLiteral("11"), QStringLiteral(" DESLIGADO - Rescisão sem justa causa por iniciativa empregador")},
        {QStringLiteral("12"), QStringLiteral(" DESLIGADO - Término de Contrato")},
        {QStringLiteral("20"), QStringLiteral(" DESLIGADO - Rescisão Indireta")},
        {QStringLiteral("21"), QStringLiteral(" DESLIGADO - Exoneração a Pedido")},
        {QStringLiteral("30"), QStringLiteral(" DESLIGADO - Transferência/movimentação do empregado")},
        {QStringLiteral("40"), QStringLiteral(" DESLIGADO - Mudança de regime Trabalhista")},
        {QStringLiteral("50"), QStringLiteral(" DESLIGADO - Reforma de Militar")},
        {QStringLiteral("60"), QStringLiteral(" DESLIGADO - falecimento")},
    };
    const auto it = t.find(codigo.trimmed());
    return it == t.end() ? QString() : it->second;
}

QStringList rotulosPlanilhaFolha()
{
    QStringList l;
    for (const auto& c : planilhafolha_impl::kColunas)
        l << QString::fromUtf16(c.rotulo);
    return l;
}

ResultadoPlanilha gravarPlanilhaFolha(db::Transaction& tx, const OpcoesPlanilhaFolha& o, const QString& caminho,
                                      const report::Progress* progresso, ResumoPlanilha* resumo)
{
    using namespace planilhafolha_impl;
    if (const QString erro = validarPlanilhaFolha(o); !erro.isEmpty())
        throw data::FiltroBaseErro(erro);
    ResumoPlanilha r;

    // The selection over the pay rows (competence, payroll type, bond types, codes, bank; zero rows
    // kept) and over the bonds; the advanced bank list restricts both.
    data::OpcoesFiltroFolha opcoes;
    opcoes.banco = o.banco.trimmed();
    opcoes.bancoDigitado = data::BancoDigitado::ComFiltroBasico;
    opcoes.eventosZerados = true;
    data::CondicaoFiltro folha = data::filtroFolha(o.escolhas, opcoes, data::FiltroSobre::Folha);
    data::CondicaoFiltro vinculos = data::filtroFolha(o.escolhas, opcoes, data::FiltroSobre::Vinculo);
    if (o.escolhas.avancado) {
        folha.append(data::filtroBanco(o.escolhas));
        vinculos.append(data::filtroBanco(o.escolhas));
    }
    const QDate inicio(o.escolhas.ano.trimmed().toInt(), o.escolhas.mes.toInt(), 1);
    const QDate fim = inicio.addMonths(1).addDays(-1);

    // The event columns, in print order.
    std::vector<Evento> eventos;
    QHash<QString, int> colunaEvento;
    QStringList rotulosEventos;
    {
        db::Query q(tx, QStringLiteral("SELECT P.CODIGO, P.NOME, P.TIPO FROM PROVENTOS P WHERE P.CODIGO IN "
                                       "(SELECT F.CD_PROVENTO FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF "
                                       "ON VF.MATRICULA = F.MATRICULA WHERE 1 = 1")
                            + folha.sql + QStringLiteral(") ORDER BY P.TIPO, P.ORDEM, P.CODIGO"));
        vincular(q, folha.params);
        q.execute();
        ++r.comandos;
        while (q.next()) {
            Evento e{q.value(0).toString(), q.value(2).toString().trimmed() == u"-"};
            colunaEvento.insert(e.codigo, cEventos + int(eventos.size()));
            rotulosEventos << e.codigo + u'-' + q.value(1).toString();
            eventos.push_back(e);
        }
    }
    if (eventos.empty())
        return ResultadoPlanilha::SemEventos;
    const int cLiquido = cEventos + int(eventos.size());
    const int cBruto = cLiquido + 1;

    // The month's leaves of the selection's bonds: each bond's leave of lowest CODIGO.
    QHash<QString, QString> afastamentos;
    {
        db::Query q(tx, QStringLiteral("SELECT A.MATRICULA, A.T_AFAST FROM AFASTAMENTO A"
                                       " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = A.MATRICULA WHERE 1 = 1")
                            + kAfastadoNoMes + vinculos.sql + QStringLiteral(" ORDER BY A.MATRICULA, A.CODIGO"));
        vincular(q, vinculos.params);
        q.bind(QStringLiteral("PF_INI"), inicio);
        q.bind(QStringLiteral("PF_FIM"), fim);
        q.execute();
        ++r.comandos;
        while (q.next()) {
            const QString m = q.value(0).toString();
            if (!afastamentos.contains(m))
                afastamentos.insert(m, q.value(1).toString());
        }
    }

    office::Workbook wb(caminho);
    const int sheet = wb.addSheet(QStringLiteral("Plan1"));
    Escrita escrita(wb, sheet, o.hoje);
    const QStringList fixos = rotulosPlanilhaFolha();
    for (int c = 0; c < fixos.size(); ++c)
        wb.setText(sheet, 0, c, fixos[c]);
    for (int c = 0; c < rotulosEventos.size(); ++c)
        wb.setText(sheet, 0, cEventos + c, rotulosEventos[c]);
    wb.setText(sheet, 0, cLiquido, QStringLiteral("VALOR LÍQUIDO"));
    wb.setText(sheet, 0, cBruto, QStringLiteral("VALOR BRUTO"));

    auto passo = [&](int linha) {
        if (progresso && !progresso->go(linha, 0))
            throw report::Cancelled();
    };

    // The pay rows summed per bond and event; one line per bond.
    QSet<QString> escritos;
    int linha = 0;
    {
        db::Query q(tx, QStringLiteral("SELECT ") + kDadosVinculo
                            + QStringLiteral(", F.CD_PROVENTO, SUM(COALESCE(F.VL_TOTAL_PRO, 0)) AS PRO, "
                                             "SUM(COALESCE(F.VL_TOTAL_DSP, 0)) AS DSP"
                                             " FROM FOLHA F"
                                             " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                                             " JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA"
                                             " JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO"
                                             " JOIN SETOR S ON S.CODIGO = F.CD_SETOR"
                                             " JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA"
                                             " JOIN VINCULOS V ON V.CODIGO = VF.VINCULO"
                                             " JOIN CARGOS C ON C.CODIGO = VF.CARGO"
                                             " WHERE 1 = 1")
                            + folha.sql + QStringLiteral(" GROUP BY ") + kAgrupaVinculo
                            + QStringLiteral(", F.CD_PROVENTO ORDER BY FUNC.NOME, VF.MATRICULA"));
        vincular(q, folha.params);
        q.execute();
        ++r.comandos;
        const Indices i(q);
        const int iEvento = q.columnIndex(QStringLiteral("CD_PROVENTO"));
        const int iPro = q.columnIndex(QStringLiteral("PRO"));
        const int iDsp = q.columnIndex(QStringLiteral("DSP"));
        QString atual;
        std::map<int, sys::Currency> valores;
        sys::Currency creditos, debitos;
        auto fechar = [&] {
            for (const auto& [coluna, valor] : valores)
                wb.setDecimal(sheet, linha, coluna, valor, kFormatoValor);
            escrita.texto(linha, cLiquido, data::textoTaxa(creditos - debitos));
            escrita.texto(linha, cBruto, data::textoTaxa(creditos));
        };
        while (q.next()) {
            const QString matricula = q.value(i.matricula).toString();
            if (linha == 0 || matricula != atual) {
                if (linha > 0)
                    fechar();
                ++linha;
                passo(linha);
                atual = matricula;
                escritos.insert(matricula);
                valores.clear();
                creditos = debitos = sys::Currency();
                QString motivo = QStringLiteral("ATIVO");
                if (const auto a = afastamentos.constFind(matricula); a != afastamentos.cend())
                    motivo = QStringLiteral("AFASTADO - ") + *a;
                if (q.value(i.ativo).toString() == u"N")
                    if (const QString d = motivoDesligamento(q.value(i.codDeslig).toString()); !d.isEmpty())
                        motivo = d;
                escrita.dados(linha, q, i, motivo);
            }
            const sys::Currency pro = q.value(iPro).toCurrency();
            const sys::Currency dsp = q.value(iDsp).toCurrency();
            creditos += pro;
            debitos += dsp;
            const QString evento = q.value(iEvento).toString();
            const int coluna = colunaEvento.value(evento, -1);
            if (coluna >= 0) {
                const bool debito = eventos[size_t(coluna - cEventos)].debito;
                valores[coluna] += debito ? dsp - pro : pro - dsp;
            }
        }
        if (linha > 0)
            fechar();
    }

    // The bonds not processed that are on leave in the month, through their own structure.
    {
        db::Query q(tx, QStringLiteral("SELECT ") + kDadosVinculo
                            + QStringLiteral(", A.T_AFAST FROM VINCULOS_FUNCIONARIO VF"
                                             " JOIN AFASTAMENTO A ON A.MATRICULA = VF.MATRICULA"
                                             " JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA"
                                             " JOIN ORGAO O ON O.CODIGO = VF.ORGAO"
                                             " JOIN SETOR S ON S.CODIGO = VF.SETOR"
                                             " JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO"
                                             " JOIN VINCULOS V ON V.CODIGO = VF.VINCULO"
                                             " JOIN CARGOS C ON C.CODIGO = VF.CARGO"
                                             " WHERE VF.PROCESSA = 'N'")
                            + kAfastadoNoMes + vinculos.sql
                            + QStringLiteral(" ORDER BY FUNC.NOME, VF.MATRICULA, A.CODIGO"));
        vincular(q, vinculos.params);
        q.bind(QStringLiteral("PF_INI"), inicio);
        q.bind(QStringLiteral("PF_FIM"), fim);
        q.execute();
        ++r.comandos;
        const Indices i(q);
        const int iAfast = q.columnIndex(QStringLiteral("T_AFAST"));
        while (q.next()) {
            const QString matricula = q.value(i.matricula).toString();
            if (escritos.contains(matricula))
                continue; // listed already (with its pay, or its first leave)
            escritos.insert(matricula);
            ++linha;
            passo(linha);
            escrita.dados(linha, q, i, QStringLiteral("AFASTADO - ") + q.value(iAfast).toString());
        }
    }

    QString erro;
    if (!wb.commit(&erro))
        throw ErroPlanilha(erro);
    r.linhas = linha;
    r.eventos = int(eventos.size());
    if (resumo)
        *resumo = r;
    return ResultadoPlanilha::Gravada;
}

} // namespace listings
