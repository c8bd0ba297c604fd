#include "reports/summaries/Inconsistencias.h"

#include "data/FigurasFolha.h"
#include "data/FuncaoGeralSql.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <tuple>


namespace summaries {

namespace {
namespace inconsistencias_impl {

const QChar kRetorno = u'\r';
const QString kRecuo = QStringLiteral("    ");

// The bonds of the list with their register rows, in the list's order.
const char* const kSqlVinculos =
    "SELECT VF.MATRICULA, FUNC.NOME, FUNC.CPF, VF.ATIVO, VF.PROCESSA, VF.DATA_DESLIG, VF.DEPARTAMENTO, VF.SETOR, "
    "VF.ORGAO, VF.LOTACAO, VF.CARGO, VF.VINCULO, VF.FONTE, S.NOME AS SNOME, O.NOME AS ONOME, S.CODIGO AS SCOD, "
    "O.CODIGO AS OCOD "
    "FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
    "LEFT JOIN ORGAO O ON O.CODIGO = VF.ORGAO LEFT JOIN SETOR S ON S.CODIGO = VF.SETOR "
    "WHERE (EXISTS (SELECT 1 FROM FOLHA F WHERE F.MATRICULA = VF.MATRICULA AND F.MES_REF = :MES "
    "AND F.ANO_REF = :ANO AND F.TIPOFOLHA = :TF) OR (VF.PROCESSA = 'S' AND VF.ATIVO = 'S')) "
    "ORDER BY VF.ORGAO, VF.SETOR, FUNC.NOME, VF.MATRICULA";

// The events (a short register).
const char* const kSqlEventos = "SELECT CODIGO, NOME FROM PROVENTOS";

// The events paid more than once to a bond that may not repeat.
const char* const kSqlRepetidos =
    "SELECT F.MATRICULA, F.CD_PROVENTO, P.NOME, COUNT(F.CD_PROVENTO) AS CONT_EVE "
    "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
    "WHERE F.MES_REF = :MES AND F.ANO_REF = :ANO AND F.TIPOFOLHA = :TF AND P.PERMITE_REPETICAO = 'N' "
    "GROUP BY F.MATRICULA, F.CD_PROVENTO, P.NOME, P.PERMITE_REPETICAO HAVING COUNT(F.CD_PROVENTO) > 1 "
    "ORDER BY F.MATRICULA, F.CD_PROVENTO";

// The competence's pay rows, read once in the order they are stored.
const char* const kSqlFolha =
    "SELECT F.MATRICULA, F.CD_PROVENTO, F.TIPOPROV, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, "
    "F.CD_ORGAO, F.CD_SETOR, F.CD_LOTA, F.CD_DEPTO, F.CD_FONTE, F.CD_CARGO, F.CPROV, F.QUANTIDADE "
    "FROM FOLHA F WHERE F.MES_REF = :MES AND F.ANO_REF = :ANO AND F.TIPOFOLHA = :TF";

// What the pay rows left for a bond that has findings there.
struct Pendente
{
    QStringList repetidos;
    QStringList divergencias;
};

struct Estrutura
{
    const char* palavra;
    int coluna; // of kSqlFolha
};
const Estrutura kEstruturas[] = {{"do órgão", 5},       {"do setor", 6},  {"da lotação", 7},
                                 {"do departamento", 8}, {"da fonte", 9}, {"do cargo", 10}};

std::int64_t registroDe(const VerificacaoInconsistencias::Vinculo& v, int i)
{
    if (!v.registro)
        return 0;
    switch (i) {
    case 0: return v.orgao;
    case 1: return v.setor;
    case 2: return v.lotacao;
    case 3: return v.departamento;
    case 4: return v.fonte;
    default: return v.cargo;
    }
}

QString cortar(const QString& t, int n, QChar enchimento)
{
    return t.left(n).leftJustified(n, enchimento);
}

} // namespace inconsistencias_impl
} // namespace

using namespace inconsistencias_impl;

QString textoMesmoCpf() { return QStringLiteral("Funcionários com o mesmo cpf e nomes divergentes: "); }
QString textoOutroVinculo()
{
    return QStringLiteral(
        "Funcionário com outro(s) vínculo(s) sem permissão de repetição recebendo valor referente à 30 dias:");
}
QString textoDesligamento()
{
    return QStringLiteral("Funcionário ativo com desligamento anterior à folha de pagamento - Data do desligamento :");
}
QString textoForaDaFolha()
{
    return QStringLiteral("Funcionário com cadastro ativo e processando em folha, porém fora de folha.");
}

VerificacaoInconsistencias::VerificacaoInconsistencias(const FuncaoGeral::DbCtx& c,
                                                       const ParametrosInconsistencias& p,
                                                       const std::function<bool(int, int)>& progresso)
{
    const FuncaoGeral::SqlParams params = {{QStringLiteral("MES"), p.mes},
                                           {QStringLiteral("ANO"), p.ano},
                                           {QStringLiteral("TF"), p.tipoFolha}};
    // The membership text of the types that may not repeat: "X3XX23X"; a type counts
    // when "X<code>X" occurs in "_" and that text.
    QString membros;
    QSet<std::int64_t> tiposLista;
    for (std::int64_t t : p.vinculosSemRepeticao) {
        membros += u'X' + QString::number(t) + u'X';
        tiposLista.insert(t);
    }
    membros.prepend(u'_');

    auto q = FuncaoGeral::CriaQryTemp(c.tx);

    // The bonds and their register rows; names shared between the bonds kept once.
    FuncaoGeral::SelectSQL(*q, QString::fromLatin1(kSqlVinculos), params, false, c.env);
    ++m_comandos;
    QHash<QString, int> porMatricula;
    QSet<QString> nomesEstrutura;
    const auto unico = [&nomesEstrutura](const QString& t) { return *nomesEstrutura.insert(t); };
    while (q->next()) {
        Vinculo v;
        v.matricula = q->value(0).toString();
        v.registro = !q->value(15).isNull() && !q->value(16).isNull();
        v.nome = q->value(1).toString();
        if (!q->value(2).isNull())
            v.cpf = q->value(2).toString();
        v.tipo = q->value(11).toInt();
        if (v.registro) {
            v.ativoProcessa = q->value(3).toString() == u"S" && q->value(4).toString() == u"S";
            v.desligamento = q->value(5).toDate();
            v.departamento = q->value(6).toInt();
            v.setor = q->value(7).toInt();
            v.orgao = q->value(8).toInt();
            v.lotacao = q->value(9).toInt();
            v.cargo = q->value(10).toInt();
            v.fonte = q->value(12).toInt();
            v.setorNome = unico(q->value(13).toString());
            v.orgaoNome = unico(q->value(14).toString());
        }
        porMatricula.insert(v.matricula, int(m_vinculos.size()));
        m_vinculos.push_back(std::move(v));
    }
    m_vinculos.shrink_to_fit();

    // The events' names.
    FuncaoGeral::SelectSQL(*q, QString::fromLatin1(kSqlEventos), {}, false, c.env);
    ++m_comandos;
    QHash<std::int64_t, QString> eventos;
    while (q->next())
        eventos.insert(q->value(0).toInt(), q->value(1).toString());

    // Repeated events, only for the bonds that have them.
    QHash<int, Pendente> pendentes;
    FuncaoGeral::SelectSQL(*q, QString::fromLatin1(kSqlRepetidos), params, false, c.env);
    ++m_comandos;
    while (q->next()) {
        const int i = porMatricula.value(q->value(0).toString(), -1);
        if (i >= 0)
            pendentes[i].repetidos << QStringLiteral("Evento repetido : %1 - %2 Ocorrências :%3")
                                          .arg(q->value(1).toString(), cortar(q->value(2).toString(), 30, u' '),
                                               q->value(3).toString());
    }

    // The pay rows once: which bonds are paid (and 30 days of base salary), which have
    // rows of registered events, and the rows whose codes differ from the register.
    FuncaoGeral::SelectSQL(*q, QString::fromLatin1(kSqlFolha), params, false, c.env);
    ++m_comandos;
    const sys::Currency trinta = sys::Currency::fromUnits(30);
    while (q->next()) {
        const int i = porMatricula.value(q->value(0).toString(), -1);
        if (i < 0)
            continue;
        Vinculo& v = m_vinculos[std::size_t(i)];
        v.pago = true;
        if (!v.trintaDias && q->value(11).toString() == u"SB" && q->value(12).toCurrency() == trinta)
            v.trintaDias = true;
        const std::int64_t evento = q->value(1).toInt();
        const auto nome = eventos.constFind(evento);
        if (q->value(1).isNull() || nome == eventos.cend())
            continue;
        v.temLinhas = true;
        for (int k = 0; k < 6; ++k) {
            const db::Value codigo = q->value(kEstruturas[k].coluna);
            if ((codigo.isNull() ? 0 : codigo.toInt()) == registroDe(v, k))
                continue;
            const sys::Currency valor =
                q->value(2).toString() == u"P" ? q->value(3).toCurrency() : q->value(4).toCurrency();
            pendentes[i].divergencias
                << QStringLiteral("Registro na folha com código %1 divergente do cadastro do funcionário: ")
                           .arg(QString::fromUtf8(kEstruturas[k].palavra))
                       + kRetorno + QStringLiteral("    Evento: ") + QString::number(evento).rightJustified(4, u' ')
                       + QStringLiteral(" - ") + cortar(*nome, 20, u'-') + QStringLiteral(" Valor :")
                       + data::textoTaxa(valor);
        }
    }
    q->close();

    // The paid bonds by CPF, then registration: those of one person side by side.
    std::vector<int> porCpf;
    for (int i = 0; i < int(m_vinculos.size()); ++i)
        if (m_vinculos[std::size_t(i)].pago && !m_vinculos[std::size_t(i)].cpf.isNull())
            porCpf.push_back(i);
    std::sort(porCpf.begin(), porCpf.end(), [this](int a, int b) {
        const Vinculo& x = m_vinculos[std::size_t(a)];
        const Vinculo& y = m_vinculos[std::size_t(b)];
        return std::tie(x.cpf, x.matricula, x.nome) < std::tie(y.cpf, y.matricula, y.nome);
    });
    const auto mesmoCpf = [&](const QString& cpf) {
        const auto menor = [this](int a, const QString& c) { return m_vinculos[std::size_t(a)].cpf < c; };
        const auto maior = [this](const QString& c, int a) { return c < m_vinculos[std::size_t(a)].cpf; };
        return std::pair(std::lower_bound(porCpf.begin(), porCpf.end(), cpf, menor),
                         std::upper_bound(porCpf.begin(), porCpf.end(), cpf, maior));
    };

    // Each bond judged in the list's order.
    const int total = int(m_vinculos.size());
    for (int i = 0; i < total; ++i) {
        const Vinculo& v = m_vinculos[std::size_t(i)];
        const auto achar = [&](QString t) { m_achados.push_back({i, std::move(t)}); };
        // The register's name, CPF and type (all empty when the register lacks its organ or sector).
        const QString nome = v.registro ? v.nome : QString();
        const QString cpf = v.registro ? v.cpf : QString();
        const auto [de, ate] = cpf.isNull() ? std::pair(porCpf.end(), porCpf.end()) : mesmoCpf(cpf);
        // 1. The same CPF under another name (an empty CPF shares nothing).
        if (!cpf.trimmed().isEmpty()) {
            QString t;
            for (auto o = de; o != ate; ++o) {
                const Vinculo& x = m_vinculos[std::size_t(*o)];
                if (x.matricula != v.matricula && x.nome != nome)
                    t += kRetorno + kRecuo + x.matricula + u' ' + x.nome;
            }
            if (!t.isEmpty())
                achar(textoMesmoCpf() + t);
        }
        // 2. Another bond of a listed type, same person, paid 30 days, when this type may not repeat.
        if (de != ate && membros.contains(u'X' + (v.registro ? QString::number(v.tipo) : QString()) + u'X')) {
            QString t;
            for (auto o = de; o != ate; ++o) {
                const Vinculo& x = m_vinculos[std::size_t(*o)];
                if (x.matricula != v.matricula && x.nome == nome && x.trintaDias && tiposLista.contains(x.tipo))
                    t += kRetorno + kRecuo + x.matricula + u' ' + x.nome;
            }
            if (!t.isEmpty())
                achar(textoOutroVinculo() + t);
        }
        // 3. Dismissed before the competence (the same month is not reported).
        if (v.desligamento.isValid()
            && p.ano + p.mes > v.desligamento.toString(QStringLiteral("yyyyMM")))
            achar(textoDesligamento() + v.desligamento.toString(QStringLiteral("dd/MM/yyyy")));
        const auto pend = pendentes.constFind(i);
        // 4. Events paid more than once that may not repeat.
        if (pend != pendentes.cend())
            for (const QString& t : pend->repetidos)
                achar(t);
        // 5. Active and processing, out of the payroll.
        if (v.ativoProcessa && !v.temLinhas)
            achar(textoForaDaFolha());
        // 6 to 11. The pay rows' structure codes against the register.
        if (pend != pendentes.cend())
            for (const QString& t : pend->divergencias)
                achar(t);
        if (progresso && !progresso(i + 1, total)) {
            m_achados.clear();
            m_interrompida = true;
            return;
        }
    }
}

const QString& VerificacaoInconsistencias::matricula(int n) const
{
    return m_vinculos[std::size_t(m_achados[std::size_t(n)].vinculo)].matricula;
}

report::DataSource VerificacaoInconsistencias::linhas() const
{
    const QStringList colunas = {QStringLiteral("CD_ORGAO"),  QStringLiteral("ORGAO"),    QStringLiteral("CD_SETOR"),
                                 QStringLiteral("SETOR"),     QStringLiteral("CD_LOTA"),  QStringLiteral("CD_DEPTO"),
                                 QStringLiteral("MATRICULA"), QStringLiteral("NOME"),     QStringLiteral("CARGO"),
                                 QStringLiteral("INCONSISTENCIA")};
    auto n = std::make_shared<std::size_t>(0);
    return report::DataSource::cursor(
        colunas,
        [this, n](std::vector<report::Value>& row) {
            if (*n >= m_achados.size())
                return false;
            const Achado& a = m_achados[(*n)++];
            const Vinculo& v = m_vinculos[std::size_t(a.vinculo)];
            QString texto = a.texto;
            texto.replace(kRetorno, u'\n');
            row = {v.registro ? report::Value(v.orgao) : report::Value(), v.orgaoNome,
                   v.registro ? report::Value(v.setor) : report::Value(), v.setorNome,
                   v.registro ? report::Value(v.lotacao) : report::Value(),
                   v.registro ? report::Value(v.departamento) : report::Value(), v.matricula, v.nome, QString(),
                   texto};
            return true;
        },
        int(m_achados.size()));
}

} // namespace summaries
