#include "reports/summaries/Inconsistencias.h"

#include "data/FigurasFolha.h"
#include "data/FuncaoGeralSql.h"
#include "data/OrdemBanco.h"
#include "data/PayRow.h"
#include "leave/FeriasVencidasPagas.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>


namespace summaries {

namespace {
namespace inconsistencias_impl {

const QChar kRetorno = u'\r';
const QString kRecuo = QStringLiteral("    ");

// The bonds of the list with their register rows, in no order (sorted here). The
// cheaper condition first: the pay rows are looked up only for the other bonds.
const char* const kSqlVinculos =
    "SELECT VF.MATRICULA, FUNC.NOME, FUNC.CPF, VF.ATIVO, VF.PROCESSA, VF.DATA_DESLIG, VF.DEPARTAMENTO, VF.SETOR, "
    "VF.ORGAO, VF.LOTACAO, VF.CARGO, VF.VINCULO, VF.FONTE, S.NOME AS SNOME, O.NOME AS ONOME, S.CODIGO AS SCOD, "
    "O.CODIGO AS OCOD "
    "FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
    "LEFT JOIN ORGAO O ON O.CODIGO = VF.ORGAO LEFT JOIN SETOR S ON S.CODIGO = VF.SETOR "
    "WHERE ((VF.PROCESSA = 'S' AND VF.ATIVO = 'S') OR EXISTS (SELECT 1 FROM FOLHA F WHERE F.MATRICULA = VF.MATRICULA "
    "AND F.MES_REF = :MES AND F.ANO_REF = :ANO AND F.TIPOFOLHA = :TF))";

// The events (a short register) and whether each may repeat.
const char* const kSqlEventos = "SELECT CODIGO, NOME, PERMITE_REPETICAO FROM PROVENTOS";

// The competence's pay rows, read once in the order they are stored.
const char* const kSqlFolha =
    "SELECT F.MATRICULA, F.CD_PROVENTO, F.TIPOPROV, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, "
    "F.CD_ORGAO, F.CD_SETOR, F.CD_LOTA, F.CD_DEPTO, F.CD_FONTE, F.CD_CARGO, F.CPROV, F.QUANTIDADE, F.REF "
    "FROM FOLHA F WHERE F.MES_REF = :MES AND F.ANO_REF = :ANO AND F.TIPOFOLHA = :TF";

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

// A rule-4 key: the bond and the event, in the order of the bond and then of the
// event's code.
std::uint64_t chaveRepeticao(std::int32_t vinculo, std::int64_t evento)
{
    return (std::uint64_t(std::uint32_t(vinculo)) << 32) | (std::uint32_t(std::int32_t(evento)) ^ 0x80000000u);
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

QByteArrayView VerificacaoInconsistencias::matriculaDe(const Vinculo& v) const
{
    return QByteArrayView(m_textos.constData() + v.texto, v.tamMatricula);
}

QByteArrayView VerificacaoInconsistencias::nomeDe(const Vinculo& v) const
{
    return QByteArrayView(m_textos.constData() + v.texto + v.tamMatricula, v.tamNome);
}

QByteArrayView VerificacaoInconsistencias::cpfDe(const Vinculo& v) const
{
    return QByteArrayView(m_textos.constData() + v.texto + v.tamMatricula + v.tamNome, v.tamCpf);
}

template <class F> void VerificacaoInconsistencias::outros(int i, int regra, F&& f) const
{
    const Vinculo& v = m_vinculos[std::size_t(i)];
    // The register's CPF (none when the register lacks its organ or sector).
    if (!v.registro || v.cpfNulo)
        return;
    const QByteArrayView cpf = cpfDe(v);
    const auto menor = [this](std::int32_t a, QByteArrayView c) { return cpfDe(m_vinculos[std::size_t(a)]) < c; };
    const auto maior = [this](QByteArrayView c, std::int32_t a) { return c < cpfDe(m_vinculos[std::size_t(a)]); };
    const auto de = std::lower_bound(m_porCpf.begin(), m_porCpf.end(), cpf, menor);
    const auto ate = std::upper_bound(de, m_porCpf.end(), cpf, maior);
    const QByteArrayView matricula = matriculaDe(v);
    const QByteArrayView nome = nomeDe(v);
    if (regra == 2 && (de == ate || !m_membros.contains(u'X' + QString::number(v.tipo) + u'X')))
        return;
    for (auto o = de; o != ate; ++o) {
        const Vinculo& x = m_vinculos[std::size_t(*o)];
        if (matriculaDe(x) == matricula)
            continue;
        if (regra == 1 ? nomeDe(x) != nome
                       : nomeDe(x) == nome && x.trintaDias && m_tiposLista.contains(x.tipo))
            f(x);
    }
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
    for (std::int64_t t : p.vinculosSemRepeticao) {
        m_membros += u'X' + QString::number(t) + u'X';
        m_tiposLista.insert(t);
    }
    m_membros.prepend(u'_');

    auto q = FuncaoGeral::CriaQryTemp(c.tx);

    // The bonds and their register rows, their texts into the store.
    FuncaoGeral::SelectSQL(*q, QString::fromLatin1(kSqlVinculos), params, false, c.env);
    ++m_comandos;
    const auto guardar = [this](const QString& t) {
        const QByteArray b = t.toUtf8();
        m_textos += b;
        return std::uint16_t(b.size());
    };
    while (q->next()) {
        Vinculo v;
        v.texto = std::uint32_t(m_textos.size());
        const db::Value matricula = q->value(0);
        v.matriculaNula = matricula.isNull();
        v.tamMatricula = guardar(matricula.toString());
        v.tamNome = guardar(q->value(1).toString());
        const db::Value cpf = q->value(2);
        v.cpfNulo = cpf.isNull();
        v.tamCpf = guardar(cpf.toString());
        v.registro = !q->value(15).isNull() && !q->value(16).isNull();
        v.tipo = std::int32_t(q->value(11).toInt());
        if (v.registro) {
            v.ativoProcessa = q->value(3).toString() == u"S" && q->value(4).toString() == u"S";
            v.desligamento = q->value(5).toDate();
            v.departamento = std::int32_t(q->value(6).toInt());
            v.setor = std::int32_t(q->value(7).toInt());
            v.orgao = std::int32_t(q->value(8).toInt());
            v.lotacao = std::int32_t(q->value(9).toInt());
            v.cargo = std::int32_t(q->value(10).toInt());
            v.fonte = std::int32_t(q->value(12).toInt());
            if (!m_setores.contains(v.setor))
                m_setores.insert(v.setor, q->value(13).toString());
            if (!m_orgaos.contains(v.orgao))
                m_orgaos.insert(v.orgao, q->value(14).toString());
        } else {
            // Ordered by the bond's own codes all the same.
            v.setor = std::int32_t(q->value(7).toInt());
            v.orgao = std::int32_t(q->value(8).toInt());
        }
        m_vinculos.push_back(v);
    }
    m_textos.squeeze();
    m_vinculos.shrink_to_fit();

    // The list's order: organ, sector, name, registration (none first), put in place
    // cycle by cycle.
    {
        std::vector<std::int32_t> ordem(m_vinculos.size());
        for (std::size_t k = 0; k < ordem.size(); ++k)
            ordem[k] = std::int32_t(k);
        std::stable_sort(ordem.begin(), ordem.end(), [this](std::int32_t a, std::int32_t b) {
            const Vinculo& x = m_vinculos[std::size_t(a)];
            const Vinculo& y = m_vinculos[std::size_t(b)];
            if (x.orgao != y.orgao)
                return x.orgao < y.orgao;
            if (x.setor != y.setor)
                return x.setor < y.setor;
            if (const int n = data::compararNomeUtf8ComoBanco(nomeDe(x), nomeDe(y)); n != 0)
                return n < 0;
            if (x.matriculaNula != y.matriculaNula)
                return x.matriculaNula;
            return data::compararUtf8ComoBanco(matriculaDe(x), matriculaDe(y)) < 0;
        });
        for (std::size_t inicio = 0; inicio < ordem.size(); ++inicio) {
            if (ordem[inicio] < 0)
                continue;
            const Vinculo primeiro = m_vinculos[inicio];
            for (std::size_t destino = inicio;;) {
                const auto origem = std::size_t(ordem[destino]);
                ordem[destino] = -1;
                if (origem == inicio) {
                    m_vinculos[destino] = primeiro;
                    break;
                }
                m_vinculos[destino] = m_vinculos[origem];
                destino = origem;
            }
        }
        for (Vinculo& v : m_vinculos)
            if (!v.registro)
                v.setor = v.orgao = 0;
    }

    // The bonds by registration (of equal ones, the last of the list answers).
    std::vector<std::int32_t> porMatricula(m_vinculos.size());
    for (std::size_t k = 0; k < porMatricula.size(); ++k)
        porMatricula[k] = std::int32_t(k);
    std::stable_sort(porMatricula.begin(), porMatricula.end(), [this](std::int32_t a, std::int32_t b) {
        return matriculaDe(m_vinculos[std::size_t(a)]) < matriculaDe(m_vinculos[std::size_t(b)]);
    });
    const auto vinculoDe = [&](const QByteArray& m) {
        const auto maior = [this](QByteArrayView c, std::int32_t a) { return c < matriculaDe(m_vinculos[std::size_t(a)]); };
        const auto ate = std::upper_bound(porMatricula.begin(), porMatricula.end(), QByteArrayView(m), maior);
        if (ate == porMatricula.begin() || matriculaDe(m_vinculos[std::size_t(*(ate - 1))]) != QByteArrayView(m))
            return -1;
        return int(*(ate - 1));
    };

    // The events' names and which may not repeat.
    FuncaoGeral::SelectSQL(*q, QString::fromLatin1(kSqlEventos), {}, false, c.env);
    ++m_comandos;
    while (q->next())
        m_eventos.insert(q->value(0).toInt(), {q->value(1).toString(), q->value(2).toString() == u"N"});

    // The pay rows once: which bonds are paid (and 30 days of base salary), which have
    // rows of registered events, the events of a bond that may not repeat, and the rows
    // whose codes differ from the register.
    struct Divergencia
    {
        std::int32_t vinculo;
        std::uint8_t estrutura;
        std::int32_t evento;
        std::int64_t valor;
    };
    std::vector<Divergencia> divergencias;
    std::vector<std::uint64_t> semRepeticao;
    FuncaoGeral::SelectSQL(*q, QString::fromLatin1(kSqlFolha), params, false, c.env);
    ++m_comandos;
    const sys::Currency trinta = sys::Currency::fromUnits(30);
    while (q->next()) {
        const int i = vinculoDe(q->value(0).toString().toUtf8());
        if (i < 0)
            continue;
        Vinculo& v = m_vinculos[std::size_t(i)];
        v.pago = true;
        if (!v.trintaDias && q->value(11).toString() == u"SB" && q->value(12).toCurrency() == trinta)
            v.trintaDias = true;
        const db::Value codigoEvento = q->value(1);
        if (codigoEvento.isNull())
            continue;
        const std::int64_t evento = codigoEvento.toInt();
        const auto ev = m_eventos.constFind(evento);
        if (ev == m_eventos.cend())
            continue;
        v.temLinhas = true;
        // The vacation due of each complete period is a row of its own (one per period), not a repetition.
        if (ev->semRepeticao
            && !leave::linhaFeriasVencidas(q->value(11).toString(),
                                           q->value(12).isNull() ? sys::Currency() : q->value(12).toCurrency(),
                                           q->value(13).isNull() ? std::nullopt
                                                                 : std::optional<QString>(q->value(13).toString())))
            semRepeticao.push_back(chaveRepeticao(i, evento));
        for (int k = 0; k < 6; ++k) {
            const db::Value codigo = q->value(kEstruturas[k].coluna);
            if ((codigo.isNull() ? 0 : codigo.toInt()) == registroDe(v, k))
                continue;
            const sys::Currency valor =
                q->value(2).toString() == u"P" ? q->value(3).toCurrency() : q->value(4).toCurrency();
            divergencias.push_back({std::int32_t(i), std::uint8_t(k), std::int32_t(evento), valor.raw()});
        }
    }
    q->close();
    std::vector<std::int32_t>().swap(porMatricula);

    // Events of a bond that may not repeat, found more than once, by bond and event.
    struct Repetido
    {
        std::int32_t vinculo;
        std::int32_t evento;
        std::int64_t vezes;
    };
    std::vector<Repetido> repetidos;
    std::sort(semRepeticao.begin(), semRepeticao.end());
    for (std::size_t k = 0; k < semRepeticao.size();) {
        std::size_t fim = k + 1;
        while (fim < semRepeticao.size() && semRepeticao[fim] == semRepeticao[k])
            ++fim;
        if (fim - k > 1)
            repetidos.push_back({std::int32_t(semRepeticao[k] >> 32),
                                 std::int32_t(std::uint32_t(semRepeticao[k]) ^ 0x80000000u), std::int64_t(fim - k)});
        k = fim;
    }
    std::vector<std::uint64_t>().swap(semRepeticao);
    // A bond's rows kept in their stored order.
    std::stable_sort(divergencias.begin(), divergencias.end(),
                     [](const Divergencia& a, const Divergencia& b) { return a.vinculo < b.vinculo; });

    // The paid bonds by CPF, then registration and name: those of one person side by side.
    for (int i = 0; i < int(m_vinculos.size()); ++i)
        if (m_vinculos[std::size_t(i)].pago && !m_vinculos[std::size_t(i)].cpfNulo)
            m_porCpf.push_back(i);
    std::sort(m_porCpf.begin(), m_porCpf.end(), [this](std::int32_t a, std::int32_t b) {
        const Vinculo& x = m_vinculos[std::size_t(a)];
        const Vinculo& y = m_vinculos[std::size_t(b)];
        return std::tuple(cpfDe(x), matriculaDe(x), nomeDe(x)) < std::tuple(cpfDe(y), matriculaDe(y), nomeDe(y));
    });
    m_porCpf.shrink_to_fit();

    // Each bond judged in the list's order.
    const int total = int(m_vinculos.size());
    auto rep = repetidos.cbegin();
    auto div = divergencias.cbegin();
    for (int i = 0; i < total; ++i) {
        const Vinculo& v = m_vinculos[std::size_t(i)];
        const auto achar = [&](int regra, int estrutura = 0, std::int32_t evento = 0, std::int64_t numero = 0) {
            m_achados.push_back({std::int32_t(i), std::uint8_t(regra), std::uint8_t(estrutura), evento, numero});
        };
        // 1. The same CPF under another name (an empty CPF shares nothing).
        if (v.registro && !v.cpfNulo && !QString::fromUtf8(cpfDe(v)).trimmed().isEmpty()) {
            bool algum = false;
            outros(i, 1, [&](const Vinculo&) { algum = true; });
            if (algum)
                achar(1);
        }
        // 2. Another bond of a listed type, same person, paid 30 days, when this type may not repeat.
        {
            bool algum = false;
            outros(i, 2, [&](const Vinculo&) { algum = true; });
            if (algum)
                achar(2);
        }
        // 3. Dismissed before the competence (the same month is not reported).
        if (v.desligamento.isValid() && p.ano + p.mes > v.desligamento.toString(QStringLiteral("yyyyMM")))
            achar(3);
        // 4. Events paid more than once that may not repeat.
        for (; rep != repetidos.cend() && rep->vinculo == i; ++rep)
            achar(4, 0, rep->evento, rep->vezes);
        // 5. Active and processing, out of the payroll.
        if (v.ativoProcessa && !v.temLinhas)
            achar(5);
        // 6 to 11. The pay rows' structure codes against the register.
        for (; div != divergencias.cend() && div->vinculo == i; ++div)
            achar(6, div->estrutura, div->evento, div->valor);
        if (progresso && !progresso(i + 1, total)) {
            m_achados.clear();
            m_interrompida = true;
            return;
        }
    }
    m_achados.shrink_to_fit();
}

QString VerificacaoInconsistencias::matricula(int n) const
{
    return QString::fromUtf8(matriculaDe(m_vinculos[std::size_t(m_achados[std::size_t(n)].vinculo)]));
}

QString VerificacaoInconsistencias::texto(int n) const
{
    const Achado& a = m_achados[std::size_t(n)];
    const Vinculo& v = m_vinculos[std::size_t(a.vinculo)];
    const auto lista = [&](QString t) {
        outros(a.vinculo, a.regra, [&](const Vinculo& x) {
            t += kRetorno + kRecuo + QString::fromUtf8(matriculaDe(x)) + u' ' + QString::fromUtf8(nomeDe(x));
        });
        return t;
    };
    const auto nomeEvento = [&]() { return m_eventos.value(a.evento).nome; };
    switch (a.regra) {
    case 1: return lista(textoMesmoCpf());
    case 2: return lista(textoOutroVinculo());
    case 3: return textoDesligamento() + v.desligamento.toString(QStringLiteral("dd/MM/yyyy"));
    case 4:
        return QStringLiteral("Evento repetido : %1 - %2 Ocorrências :%3")
            .arg(QString::number(a.evento), cortar(nomeEvento(), 30, u' '), QString::number(a.numero));
    case 5: return textoForaDaFolha();
    default:
        return QStringLiteral("Registro na folha com código %1 divergente do cadastro do funcionário: ")
                   .arg(QString::fromUtf8(kEstruturas[a.estrutura].palavra))
               + kRetorno + QStringLiteral("    Evento: ") + QString::number(a.evento).rightJustified(4, u' ')
               + QStringLiteral(" - ") + cortar(nomeEvento(), 20, u'-') + QStringLiteral(" Valor :")
               + data::textoTaxa(sys::Currency::fromRaw(a.numero));
    }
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
            const std::size_t k = (*n)++;
            const Vinculo& v = m_vinculos[std::size_t(m_achados[k].vinculo)];
            QString texto = this->texto(int(k));
            texto.replace(kRetorno, u'\n');
            const auto codigo = [&](std::int32_t c) { return v.registro ? report::Value(std::int64_t(c)) : report::Value(); };
            row = {codigo(v.orgao),
                   v.registro ? m_orgaos.value(v.orgao) : QString(),
                   codigo(v.setor),
                   v.registro ? m_setores.value(v.setor) : QString(),
                   codigo(v.lotacao),
                   codigo(v.departamento),
                   QString::fromUtf8(matriculaDe(v)),
                   QString::fromUtf8(nomeDe(v)),
                   QString(),
                   texto};
            return true;
        },
        int(m_achados.size()));
}

} // namespace summaries
