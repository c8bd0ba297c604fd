#include "sim/CriticaSIM.h"

#include "data/FuncaoGeral.h"
#include "data/OrdemBanco.h"
#include "sim/CriticaLeitura.h"
#include "sim/RegistrosSIM.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

namespace sim {

using FuncaoGeral::SqlParams;

namespace detail {

namespace {
int numero(const QString& texto, int minimo, int maximo)
{
    bool ok = false;
    const int n = texto.toInt(&ok);
    if (!ok || n < minimo || n > maximo || texto.trimmed() != texto)
        throw std::runtime_error("competência inválida");
    return n;
}
} // namespace

QDate inicioCompetencia(const ParametrosCritica& p)
{
    return QDate(numero(p.ano, 1, 9999), numero(p.mes, 1, 12), 1);
}

QDate fimCompetencia(const ParametrosCritica& p)
{
    const QDate d = inicioCompetencia(p);
    return QDate(d.year(), d.month(), d.daysInMonth());
}

QString chaveMatricula(const QString& matricula) { return data::semBrancosFinais(matricula).toString(); }

qint32 DadosMes::indice(QStringView matricula) const
{
    const auto it = std::lower_bound(matriculas.cbegin(), matriculas.cend(), matricula,
                                     [this](const MatriculaMes& m, QStringView procurada) {
                                         return data::compararTextoComoBanco(
                                                    QStringView(textos).mid(m.inicio, m.tamanho), procurada)
                                                < 0;
                                     });
    if (it == matriculas.cend() || data::compararTextoComoBanco(QStringView(textos).mid(it->inicio, it->tamanho), matricula) != 0)
        return -1;
    return qint32(it - matriculas.cbegin());
}

quint8 DadosMes::marcas(const QString& matricula) const
{
    const qint32 i = indice(matricula);
    return i < 0 ? 0 : matriculas[size_t(i)].marcas;
}

DadosMes lerDadosMes(const ContextoCritica& ctx, const ParametrosCritica& p)
{
    DadosMes d;
    const QDate ini = inicioCompetencia(p), fim = fimCompetencia(p);
    const QSet<int> escolhidos(p.vinculos.cbegin(), p.vinculos.cend());
    const auto sim = [](const QString& s) { return data::semBrancosFinais(s) == u"S"; };

    // The small registers the bond statements would join, once.
    QSet<int> previdencia; // the bond types of the own or both pension schemes
    {
        Cursor c(ctx, QStringLiteral("SELECT CODIGO, REG_PREV FROM VINCULOS"), {});
        while (c.next()) {
            const QString regime = c.s(QStringLiteral("REG_PREV"));
            d.regimeVinculo.insert(c.i(QStringLiteral("CODIGO")), regime);
            if (data::semBrancosFinais(regime) == u"2" || data::semBrancosFinais(regime) == u"3")
                previdencia.insert(int(c.i(QStringLiteral("CODIGO"))));
        }
    }
    {
        Cursor c(ctx, QStringLiteral("SELECT CD_VINCULO, REG_PREV, SIT_FUNC FROM VINCULOS_TCMCE WHERE CD_VINCULO IS NOT NULL"), {});
        while (c.next())
            d.vinculosTcm.insert(c.i(QStringLiteral("CD_VINCULO")),
                                 {c.s(QStringLiteral("REG_PREV")), c.s(QStringLiteral("SIT_FUNC"))});
    }
    const auto codigos = [&](const QString& sql, QSet<qint64>& destino) {
        Cursor c(ctx, sql, {});
        while (c.next())
            destino.insert(c.i(QStringLiteral("CODIGO")));
    };
    codigos(QStringLiteral("SELECT CODIGO FROM SETOR WHERE INF_TCM = 'S'"), d.setores);
    codigos(QStringLiteral("SELECT CODIGO FROM LOTACAO WHERE INFTCM = 'S'"), d.lotacoes);
    QSet<qint64> itensTcm; // the items active and informed to the court
    codigos(QStringLiteral("SELECT CODIGO FROM PROVENTOS WHERE ATIVO = 'S' AND INF_TCM = 'S'"), itensTcm);
    const auto codigosTcm = [&](const QString& sql, QHash<qint64, CodigoTcm>& destino) {
        Cursor c(ctx, sql, {});
        while (c.next())
            destino.insert(c.i(QStringLiteral("CODIGO")), {c.s(QStringLiteral("TCM")), c.nulo(QStringLiteral("TCM"))});
    };
    codigosTcm(QStringLiteral("SELECT CODIGO, CDORG_TCM AS TCM FROM ORGAO"), d.orgaos);
    codigosTcm(QStringLiteral("SELECT CODIGO, CD_UNID_ORC_TCM AS TCM FROM UNID_ORC"), d.unidades);

    // The bonds, once: their registrations, and what the gauges' totals ask of each bond sent to
    // the court. A bond without a registration has no pay rows: it is counted now.
    enum : quint8 { kEscolhido = 1, kAdmitido = 2, kDesligado = 4, kAtivoComPessoa = 8 };
    {
        Cursor c(ctx,
                 QStringLiteral("SELECT VF.MATRICULA, VF.VINCULO, VF.ATIVO, VF.DAT_ADMISS, VF.DATA_DESLIG, VF.SETOR, "
                                "VF.LOTACAO, FUNC.MATRICULA AS PESSOA FROM VINCULOS_FUNCIONARIO VF LEFT JOIN FUNCIONARIO "
                                "FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA"),
                 {});
        const auto noMes = [&](const QDate& data) { return data.isValid() && data >= ini && data <= fim; };
        while (c.next()) {
            const bool informa = d.informa(c.i(QStringLiteral("SETOR")), c.i(QStringLiteral("LOTACAO")));
            quint8 vinculo = 0;
            if (informa) {
                if (escolhidos.contains(int(c.i(QStringLiteral("VINCULO")))))
                    vinculo |= kEscolhido;
                if (noMes(c.d(QStringLiteral("DAT_ADMISS"))))
                    vinculo |= kAdmitido;
                if (noMes(c.d(QStringLiteral("DATA_DESLIG"))))
                    vinculo |= kDesligado;
                if (sim(c.s(QStringLiteral("ATIVO"))) && !c.nulo(QStringLiteral("PESSOA")))
                    vinculo |= kAtivoComPessoa;
            }
            if (c.nulo(QStringLiteral("MATRICULA"))) {
                if (informa) {
                    d.totalAP += (vinculo & kEscolhido) && (vinculo & (kAdmitido | kDesligado)) ? 1 : 0;
                    d.totalPrevidencia += (escolhidos.isEmpty() || (vinculo & kEscolhido)) && (vinculo & kAdmitido) ? 1 : 0;
                    d.totalCR += (vinculo & kEscolhido) && (vinculo & kAtivoComPessoa) ? 1 : 0;
                }
                continue;
            }
            const QString lida = c.s(QStringLiteral("MATRICULA"));
            const QStringView matricula = data::semBrancosFinais(lida);
            if (matricula.size() > 255 || d.textos.size() > qsizetype(std::numeric_limits<quint32>::max() - 255))
                throw std::runtime_error("matrícula longa demais");
            MatriculaMes m;
            m.inicio = quint32(d.textos.size());
            m.tamanho = quint8(matricula.size());
            m.dados = informa ? DadosMes::kInformaTcm : 0;
            m.vinculo = vinculo;
            d.textos += matricula;
            d.matriculas.push_back(m);
        }
        d.textos.squeeze();
        std::sort(d.matriculas.begin(), d.matriculas.end(), [&d](const MatriculaMes& a, const MatriculaMes& b) {
            return data::compararTextoComoBanco(QStringView(d.textos).mid(a.inicio, a.tamanho),
                                                QStringView(d.textos).mid(b.inicio, b.tamanho))
                   < 0;
        });
    }
    // The registrations with court data.
    {
        Cursor c(ctx, QStringLiteral("SELECT MATRICULA FROM FUNCIONARIO_TCMCE WHERE MATRICULA IS NOT NULL"), {});
        while (c.next()) {
            const qint32 i = d.indice(c.s(QStringLiteral("MATRICULA")));
            if (i >= 0)
                d.matriculas[size_t(i)].dados |= DadosMes::kTemDadosTcm;
        }
    }
    // The month's pay rows, once. What the concession and payroll-value critiques ask of a
    // registration sent to the court is gathered by registration, then laid out in its runs.
    {
        std::vector<std::pair<qint32, qint32>> itens;     // registration, item
        std::vector<std::pair<qint32, UnidadeAF>> unids;   // registration, unit
        Cursor c(ctx,
                 QStringLiteral("SELECT F.MATRICULA, F.CD_FUNCIONA, F.TIPOFOLHA, F.VINCULO, F.CD_PROVENTO, CASE WHEN "
                                "F.VL_TOTAL_PRO > 0 OR F.VL_TOTAL_DSP > 0 THEN 1 ELSE 0 END AS COM_VALOR FROM FOLHA F "
                                "WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES"),
                 {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}});
        while (c.next()) {
            const QString lida = c.s(QStringLiteral("MATRICULA"));
            const qint32 i = d.indice(lida);
            if (i < 0)
                continue;
            MatriculaMes& m = d.matriculas[size_t(i)];
            if (m.marcas == 0 && data::semBrancosFinais(lida).size() != lida.size())
                d.comBrancos.insert(i, lida);
            const QString tipo = c.s(QStringLiteral("TIPOFOLHA"));
            const int vinculo = int(c.i(QStringLiteral("VINCULO")));
            m.marcas |= DadosMes::kPago;
            if (data::semBrancosFinais(tipo) != u"P") {
                m.marcas |= DadosMes::kPagoNaoP;
                if (previdencia.contains(vinculo))
                    m.marcas |= DadosMes::kPagoPrevidencia;
            }
            if (!(m.dados & DadosMes::kInformaTcm) || c.i(QStringLiteral("COM_VALOR")) != 1)
                continue;
            const qint32 provento = qint32(c.i(QStringLiteral("CD_PROVENTO")));
            if (itensTcm.contains(provento))
                itens.emplace_back(i, provento);
            const QChar tipoFolha = tipo.isEmpty() ? QChar() : tipo.at(0);
            if (tipoFolha != u'P' && escolhidos.contains(vinculo))
                unids.emplace_back(i, UnidadeAF{tipoFolha, qint32(c.i(QStringLiteral("CD_FUNCIONA")))});
        }
        std::sort(itens.begin(), itens.end());
        itens.erase(std::unique(itens.begin(), itens.end()), itens.end());
        std::sort(unids.begin(), unids.end());
        unids.erase(std::unique(unids.begin(), unids.end()), unids.end());
        d.itensPagos.reserve(itens.size());
        d.unidadesAF.reserve(unids.size());
        size_t a = 0, u = 0;
        for (size_t i = 0; i < d.matriculas.size(); ++i) {
            d.matriculas[i].itens = quint32(d.itensPagos.size());
            for (; a < itens.size() && itens[a].first == qint32(i); ++a)
                d.itensPagos.push_back(itens[a].second);
            d.matriculas[i].unidades = quint32(d.unidadesAF.size());
            for (; u < unids.size() && unids[u].first == qint32(i); ++u)
                d.unidadesAF.push_back(unids[u].second);
        }
    }
    // The gauges' totals.
    for (const MatriculaMes& m : d.matriculas) {
        if (!(m.dados & DadosMes::kInformaTcm))
            continue;
        const bool escolhido = m.vinculo & kEscolhido;
        if (escolhido && ((m.marcas & DadosMes::kPagoNaoP) || (m.vinculo & (kAdmitido | kDesligado))))
            ++d.totalAP;
        if ((escolhidos.isEmpty() || escolhido) && ((m.marcas & DadosMes::kPagoPrevidencia) || (m.vinculo & kAdmitido)))
            ++d.totalPrevidencia;
        if (escolhido && (m.vinculo & kAtivoComPessoa))
            ++d.totalCR;
    }
    d.totalAF = int(d.unidadesAF.size());
    return d;
}

} // namespace detail

using detail::Cursor;

namespace {
// A check that cannot read its value (a letter among the digits) rejects it.
template <typename F>
bool aceita(F&& checagem)
{
    try {
        return checagem();
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

// ------------------------------------------------------------------ shared pieces

QString textoDataSIM(const QDate& data)
{
    return dataSIM(data);   // an invalid date reads as 30/12/1899
}

bool dataValidaSIM(const QDate& data, const QString& piso, QString* texto)
{
    const QString t = textoDataSIM(data);
    if (texto)
        *texto = t;
    if (t.size() != 8)
        return false;
    const QString comparado = t.startsWith(QLatin1String("000")) ? QStringLiteral("200") + t.mid(3, 5) : t;
    return comparado >= piso;
}

bool ValidaAno(const QString& ano, const QDate& hoje)
{
    const QString minimo = QString::number(hoje.addYears(-100).year());
    const QString maximo = QString::number(hoje.year());
    return !(ano < minimo) && !(ano > maximo);
}

void GeraCriticas(QStringList& stCrit, const QStringList& stCritAgpm, const QStringList& stCritIR,
                  const QStringList& stCritCR, const QStringList& stCritAF, const QStringList& stCritFP,
                  const QStringList& stCritER, const QStringList& stCritSR, const QStringList& stCritDs)
{
    for (const QStringList* l : {&stCritAgpm, &stCritIR, &stCritAF, &stCritFP, &stCritSR, &stCritCR, &stCritER, &stCritDs})
        stCrit += *l;
}

CriticaSIM::CriticaSIM(const ContextoCritica& ctx, ErrosSIM& arquivo, const ParametrosCritica& p, bool& aviso)
    : m_ctx(ctx), m_arquivo(arquivo), m_p(p), m_aviso(aviso)
{
}

const detail::DadosMes& CriticaSIM::dadosMes()
{
    if (!m_mes)
        m_mes = std::make_shared<detail::DadosMes>(detail::lerDadosMes(m_ctx, m_p));
    return *m_mes;
}

void CriticaSIM::progresso(const QString& nomeArquivo, int atual, int total, const QString& unidade)
{
    if (!m_ctx.progresso)
        return;
    m_ctx.progresso->posicao(atual, total);
    m_ctx.progresso->status(QStringLiteral("Status: Analisando dados do Arquivo ") + nomeArquivo + QStringLiteral("     ") +
                            unidade + QLatin1Char(' ') + QString::number(atual) + QStringLiteral(" de ") +
                            QString::number(total));
}

QString CriticaSIM::condicaoVinculos(const QString& coluna, SqlParams& params) const
{
    QStringList nomes;
    for (int i = 0; i < m_p.vinculos.size(); ++i) {
        const QString nome = QStringLiteral("VINC%1").arg(i);
        nomes << QLatin1Char(':') + nome;
        params.emplace_back(nome, m_p.vinculos.at(i));
    }
    return coluna + QStringLiteral(" IN (") + nomes.join(QLatin1Char(',')) + QLatin1Char(')');
}

int CriticaSIM::contar(const QString& sql, const SqlParams& params)
{
    Cursor c(m_ctx, sql, params);
    return c.next() ? int(c.i(QStringLiteral("N"))) : 0;
}

// ------------------------------------------------------------------ the public-agent file

bool CriticaSIM::Critica_AGPM(const QString& nomeArquivo)
{
    SqlParams base;
    const QString condicao = QStringLiteral(" FROM VINCULOS_FUNCIONARIO VF %1 WHERE ")
                             + condicaoVinculos(QStringLiteral("VF.VINCULO"), base);
    // The month's pay rows and the small registers, read once: a bond whose sector and posting
    // are sent to the court is criticised when paid in the month (payroll type other than "P"),
    // admitted or dismissed in it.
    const detail::DadosMes& mes = dadosMes();
    const int total = mes.totalAP;
    const QDate ini = detail::inicioCompetencia(m_p), fim = detail::fimCompetencia(m_p);
    const auto noMes = [&](const QDate& data) { return data.isValid() && data >= ini && data <= fim; };

    // The occupation codes of the posts: the court's own code of the post when it has one.
    struct Cargo
    {
        QString codigo, nome;
        bool cboNaTabela = false;
    };
    QSet<QString> cbosTcm;
    {
        Cursor c(m_ctx, QStringLiteral("SELECT NR_CBO FROM CBO_TCM"), {});
        while (c.next())
            cbosTcm.insert(c.s(QStringLiteral("NR_CBO")).trimmed());
    }
    QHash<qint64, Cargo> cargos;
    {
        Cursor c(m_ctx,
                 QStringLiteral("SELECT C.CODIGO, C.NOME, C.CBO, (SELECT FIRST 1 CB.NR_CBO FROM CARGOS_TCMCE CT "
                                "JOIN CBO_TCM CB ON CT.CD_CBO_TCM = CB.CODIGO WHERE CT.CD_CARGO = C.CODIGO "
                                "ORDER BY CT.CODIGO) AS NR_CBO FROM CARGOS C"),
                 {});
        while (c.next()) {
            QString cbo = c.s(QStringLiteral("CBO"));
            if (!c.s(QStringLiteral("NR_CBO")).isEmpty())
                cbo = c.s(QStringLiteral("NR_CBO"));
            cargos.insert(c.i(QStringLiteral("CODIGO")),
                          {c.s(QStringLiteral("CODIGO")), c.s(QStringLiteral("NOME")), cbosTcm.contains(cbo.trimmed())});
        }
    }
    // Court keys (organ, unit, CPF, act number, entry form, relation) held by two bonds or
    // more that are active or paid in the month.
    const QString condicaoChave =
        QStringLiteral(" FROM VINCULOS_FUNCIONARIO VF JOIN ORGAO O ON VF.ORGAO = O.CODIGO JOIN UNID_ORC UO ON "
                       "VF.CD_UNID_ORC = UO.CODIGO JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA JOIN "
                       "FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA WHERE (VF.ATIVO = 'S' OR EXISTS (SELECT 1 "
                       "FROM FOLHA FO WHERE FO.MATRICULA = VF.MATRICULA AND FO.MES_REF = :MES AND FO.ANO_REF = :ANO))");
    // Compared as the database compares them: trailing blanks do not count.
    const auto chave = [](const QString& cpf, const QString& org, const QString& uni, const QString& exped,
                          const QString& ingresso, const QString& relacao) {
        QString k;
        for (const QString* parte : {&cpf, &org, &uni, &exped, &ingresso, &relacao})
        {
            k += data::semBrancosFinais(*parte);
            k += QChar(0x1F);
        }
        return k;
    };
    QSet<QString> chavesRepetidas;
    {
        // Each bond's key, counted only for the bonds active or paid in the month. A first read (no
        // sort) keeps a fingerprint of each counted key; only the bonds whose fingerprint is
        // shared are read again (one by one when they are few, else in one more read of them all)
        // and their keys grouped exactly, each counting its distinct registrations. Memory holds a
        // few bytes per bond, and the keys of the bonds that share one.
        const QString juncao = QStringLiteral(" FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
                                              "JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA");
        const QString colunas = QStringLiteral("SELECT F.CPF, VF.ORGAO, VF.CD_UNID_ORC, UPPER(FT.NUM_EXPED) AS NUM_EXPED, "
                                               "FT.F_INGRESSO, FT.TR_SERV_PUBLICO, VF.MATRICULA, VF.ATIVO, FT.CODIGO AS FT_CODIGO");
        // A null and an empty value are different keys to the database but read alike; the
        // marks keep them apart. Nothing (no such organ or unit) when the bond has no key.
        const auto parte = [](const QString& valor, bool nulo) {
            QString k = nulo ? QStringLiteral("\x01") : QString();
            k += data::semBrancosFinais(valor);
            k += QChar(0x1F);
            return k;
        };
        const auto chaveMarcada = [&](const Cursor& c, QString* lida) -> std::optional<QString> {
            const auto org = mes.orgaos.constFind(c.i(QStringLiteral("ORGAO")));
            const auto uni = mes.unidades.constFind(c.i(QStringLiteral("CD_UNID_ORC")));
            if (org == mes.orgaos.cend() || uni == mes.unidades.cend())
                return std::nullopt;
            if (lida)
                *lida = chave(c.s(QStringLiteral("CPF")), org->valor, uni->valor, c.s(QStringLiteral("NUM_EXPED")),
                              c.s(QStringLiteral("F_INGRESSO")), c.s(QStringLiteral("TR_SERV_PUBLICO")));
            return parte(c.s(QStringLiteral("CPF")), c.nulo(QStringLiteral("CPF")))
                   + parte(c.s(QStringLiteral("NUM_EXPED")), c.nulo(QStringLiteral("NUM_EXPED")))
                   + parte(c.s(QStringLiteral("F_INGRESSO")), c.nulo(QStringLiteral("F_INGRESSO")))
                   + parte(c.s(QStringLiteral("TR_SERV_PUBLICO")), c.nulo(QStringLiteral("TR_SERV_PUBLICO")))
                   + parte(org->valor, org->nulo) + parte(uni->valor, uni->nulo);
        };
        const auto contado = [&](const Cursor& c) {
            return !c.nulo(QStringLiteral("MATRICULA"))
                   && (data::semBrancosFinais(c.s(QStringLiteral("ATIVO"))) == u"S"
                       || (mes.marcas(c.s(QStringLiteral("MATRICULA"))) & detail::DadosMes::kPago));
        };
        std::vector<std::pair<size_t, qint64>> marcas; // fingerprint of the key, court row
        {
            Cursor c(m_ctx, colunas + juncao, {});
            while (c.next())
                if (contado(c))
                    if (const auto k = chaveMarcada(c, nullptr))
                        marcas.emplace_back(qHash(*k, size_t(0)), c.i(QStringLiteral("FT_CODIGO")));
        }
        std::sort(marcas.begin(), marcas.end());
        std::vector<size_t> digitais; // the fingerprints shared
        std::vector<qint64> repetidas; // the court rows carrying them
        for (size_t i = 0; i < marcas.size();) {
            size_t fim = i + 1;
            while (fim < marcas.size() && marcas[fim].first == marcas[i].first)
                ++fim;
            if (fim - i > 1) {
                digitais.push_back(marcas[i].first);
                for (; i < fim; ++i)
                    repetidas.push_back(marcas[i].second);
            }
            i = fim;
        }
        std::vector<std::pair<size_t, qint64>>().swap(marcas);
        QHash<QString, QSet<QString>> porChave; // the keys shared by fingerprint -> their registrations counted
        QHash<QString, QString> chaveLida;      // the key as looked up by the bonds
        const auto agrupar = [&](const Cursor& c, const QString& k, const QString& lida) {
            porChave[k].insert(detail::chaveMatricula(c.s(QStringLiteral("MATRICULA"))));
            chaveLida.insert(k, lida);
        };
        if (repetidas.size() <= 256) {
            // Few: each read by its court row.
            const QString umaLinha = colunas + juncao + QStringLiteral(" WHERE FT.CODIGO = :FT");
            for (const qint64 ft : repetidas) {
                Cursor c(m_ctx, umaLinha, {{QStringLiteral("FT"), ft}});
                QString lida;
                if (const auto k = c.next() ? chaveMarcada(c, &lida) : std::nullopt)
                    agrupar(c, *k, lida);
            }
        } else {
            // Many: one more read of them all, keeping those whose fingerprint is shared.
            Cursor c(m_ctx, colunas + juncao, {});
            while (c.next()) {
                if (!contado(c))
                    continue;
                QString lida;
                const auto k = chaveMarcada(c, &lida);
                if (k && std::binary_search(digitais.cbegin(), digitais.cend(), qHash(*k, size_t(0))))
                    agrupar(c, *k, lida);
            }
        }
        for (auto it = porChave.cbegin(); it != porChave.cend(); ++it)
            if (it->size() > 1)
                chavesRepetidas.insert(chaveLida.value(it.key()));
    }

    Cursor c(m_ctx,
             QStringLiteral(
                 "SELECT VF.MATRICULA, VF.CARGO, VF.HORA_SEM, VF.ATIVO, F.MATRICULA AS PESSOA, F.NOME, F.CPF, "
                 "F.PIS_PASEP, F.TIPO_PIS_PASEP, F.NACIONALIDADE, F.T_ELEITOR, F.GRAU_INSTRUCAO, F.MAE, F.PAI, F.RUA, "
                 "F.TELEFONE1, F.DATANASC, FT.CODIGO AS FT_CODIGO, FT.NUM_EXPED, UPPER(FT.NUM_EXPED) AS NUM_EXPED_MAI, "
                 "FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FT.TIPO_EXPED, FT.DATA_EXPED, FT.TIPO_AMPARO, FT.NUM_AMPARO, "
                 "FT.DATA_AMPARO, FT.DATA_PUBLI_AMPARO, FT.DATA_POSSE, FT.SIT_FUNC, FT.REG_FUNC, FT.REG_PREV, "
                 "FT.TIPO_DE_CARGO, VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.DAT_ADMISS, VF.DATA_DESLIG, "
                 "VF.VINCULO, BR.CODIGO AS BR_CODIGO, BR.TPBENEFICIARIO, BR.TPBENEFICIO, BR.NUMPROCTCM, BR.TPDEP, "
                 "BR.TPDOCDEP")
                 + condicao.arg(QStringLiteral(
                     "LEFT JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
                     "LEFT JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA AND NOT EXISTS (SELECT 1 FROM "
                     "FUNCIONARIO_TCMCE X WHERE X.MATRICULA = VF.MATRICULA AND X.CODIGO < FT.CODIGO) "
                     "LEFT JOIN BENEFICIO_RPPS BR ON BR.MATRICULA = VF.MATRICULA AND NOT EXISTS (SELECT 1 FROM "
                     "BENEFICIO_RPPS Y WHERE Y.MATRICULA = VF.MATRICULA AND Y.CODIGO < BR.CODIGO)"))
                 + QStringLiteral(" ORDER BY VF.CODIGO"),
             base);

    BlocoCritica b(m_arquivo, QStringLiteral("Arquivo AP"), m_p.ano, m_p.mes, m_p.versao,
                   QStringLiteral("   Total de funcionários: "), m_aviso);
    b.iniciar();
    progresso(nomeArquivo, 0, total);

    int prefeitos = 0, vices = 0, presidentes = 0, vereadores = 0;
    const auto linha = [&](const QString& l, const Efeito& e, bool espaco = false) { b.achado({l}, e, espaco); };
    int atual = 0;
    // The same bonds, in the same order, are the pensioner and benefit critiques' own: gathered
    // here for them.
    m_previdencia.reset();
    const auto previdencia = std::make_shared<detail::PrevidenciaReunida>();
    detail::LinhaPrevidencia lp;
    while (c.next()) {
        const QString matricula = c.s(QStringLiteral("MATRICULA"));
        const quint8 marcas = c.nulo(QStringLiteral("MATRICULA")) ? 0 : mes.marcas(matricula);
        if (!mes.informa(c.i(QStringLiteral("SETOR")), c.i(QStringLiteral("LOTACAO"))))
            continue;
        if (detail::naPrevidencia(mes, matricula, c.nulo(QStringLiteral("MATRICULA")), c.d(QStringLiteral("DAT_ADMISS")), ini,
                                  fim)) {
            lp.matricula = matricula;
            lp.nome = c.s(QStringLiteral("NOME"));
            lp.vinculo = c.i(QStringLiteral("VINCULO"));
            lp.semBeneficio = c.nulo(QStringLiteral("BR_CODIGO"));
            lp.tpBeneficiario = c.s(QStringLiteral("TPBENEFICIARIO"));
            lp.tpBeneficio = c.s(QStringLiteral("TPBENEFICIO"));
            lp.numProcesso = c.s(QStringLiteral("NUMPROCTCM"));
            lp.tpDep = c.s(QStringLiteral("TPDEP"));
            lp.tpDocDep = c.s(QStringLiteral("TPDOCDEP"));
            previdencia->gravar(lp);
        }
        if (!(marcas & detail::DadosMes::kPagoNaoP) && !noMes(c.d(QStringLiteral("DAT_ADMISS")))
            && !noMes(c.d(QStringLiteral("DATA_DESLIG"))))
            continue;
        const QString nome = c.s(QStringLiteral("NOME"));
        b.novaUnidade(cabecalhoVinculo(matricula, nome));
        QString t;

        if (c.nulo(QStringLiteral("FT_CODIGO"))) {
            b.achado({QStringLiteral("    Erro: Funcionário não informado no cadastro do TCM")}, kE, true, true);
        } else {
            const QString cpf = c.s(QStringLiteral("CPF"));
            const QString numExped = c.s(QStringLiteral("NUM_EXPED"));
            const QString ingresso = c.s(QStringLiteral("F_INGRESSO"));
            const QString relacao = c.s(QStringLiteral("TR_SERV_PUBLICO"));
            // 1: another bond holds the same court key.
            {
                const detail::CodigoTcm orgao = mes.orgaos.value(c.i(QStringLiteral("ORGAO")));
                const detail::CodigoTcm unidade = mes.unidades.value(c.i(QStringLiteral("CD_UNID_ORC")));
                const QString org = orgao.valor;
                const QString uni = unidade.valor;
                const bool contado = (c.s(QStringLiteral("ATIVO")) == QLatin1String("S")
                                      || (marcas & detail::DadosMes::kPago))
                                     && !orgao.nulo && !unidade.nulo
                                     && !c.nulo(QStringLiteral("PESSOA"));
                bool duplicada = false;
                if (contado) {
                    duplicada = chavesRepetidas.contains(
                        chave(cpf, org, uni, c.s(QStringLiteral("NUM_EXPED_MAI")), ingresso, relacao));
                } else {
                    // A bond outside the counted ones: one look of its own.
                    duplicada = contar(QStringLiteral("SELECT COUNT(*) AS N") + condicaoChave
                                           + QStringLiteral(" AND VF.MATRICULA <> :MATRICULA AND F.CPF = :CPF AND "
                                                            "O.CDORG_TCM = :ORG AND UO.CD_UNID_ORC_TCM = :UNI AND "
                                                            "UPPER(FT.NUM_EXPED) = :EXPED AND FT.F_INGRESSO = :INGRESSO "
                                                            "AND FT.TR_SERV_PUBLICO = :RELACAO"),
                                       {{QStringLiteral("ANO"), m_p.ano},
                                        {QStringLiteral("MES"), m_p.mes},
                                        {QStringLiteral("MATRICULA"), matricula},
                                        {QStringLiteral("CPF"), cpf},
                                        {QStringLiteral("ORG"), org},
                                        {QStringLiteral("UNI"), uni},
                                        {QStringLiteral("EXPED"), c.s(QStringLiteral("NUM_EXPED_MAI"))},
                                        {QStringLiteral("INGRESSO"), ingresso},
                                        {QStringLiteral("RELACAO"), relacao}})
                                 > 0;
                }
                if (duplicada)
                    linha(QStringLiteral("   Erro: Funcionário com Chave Duplicada Duplicado (ORGAO+UNIDADE+CPF+NUM_EXPED)"), kE,
                          true);
            }
            // 2, 3: the municipality code.
            if (m_p.codmun.isEmpty())
                linha(QStringLiteral("   Erro: Campo Cod.Município em Branco"), kE, true);
            else if (m_p.codmun.size() != 3)
                linha(QStringLiteral("   Erro: Valor do Campo Cod.Municipio inválido( ") + m_p.codmun + QStringLiteral(" )"),
                      kE, true);
            // 4 to 6: PIS/PASEP.
            const QString pis = c.s(QStringLiteral("PIS_PASEP"));
            const QString tipoPis = c.s(QStringLiteral("TIPO_PIS_PASEP"));
            if (pis.isEmpty() && tipoPis != QLatin1String("3"))
                linha(QStringLiteral("   Erro: Valor do Campo Número Pis/Pasep deve ser preenchido quando o Tipo de "
                                     "programa for \"1 - Pis\" ou \"2 - Pasep\""),
                      kE, true);
            if (!pis.isEmpty()) {
                try {
                    if (!FuncaoGeral::fc_valida_pispasep(pis))
                        linha(QStringLiteral("   Erro: Valor do Campo Número do Pis/Pasep inválido"), kE, true);
                } catch (const std::exception&) {
                    if (m_ctx.env.mensagens)
                        m_ctx.env.mensagens->show(data::kAppTitle, pis + QLatin1Char(' ') + nome);
                }
            }
            if (!pis.isEmpty() && tipoPis == QLatin1String("3") && !aceita([&] { return FuncaoGeral::ValidaPIS(pis.trimmed()); }))
                linha(QStringLiteral("   Erro: Valor do Campo Número do Pis/Pasep deve ser nulo para o Tipo de programa "
                                     "\"3 - N/A\" "),
                      kE, true);
            // 7: the budget version.
            if (m_p.versao.size() != 6)
                linha(QStringLiteral("   Erro: Valor do Campo Versão do Orçamento inválido( ") + m_p.versao + QStringLiteral(" )"),
                      kE, true);
            // 8, 9: CPF and voter title.
            if (!FuncaoGeral::VeriCPF(cpf))
                linha(QStringLiteral("   Erro: Valor do Campo CPF inválido( ") + cpf + QStringLiteral(" )"), kE);
            const QString titulo = c.s(QStringLiteral("T_ELEITOR"));
            if (m_p.avisar && !aceita([&] {
                    return FuncaoGeral::ValidaTituloEleitor(titulo, c.s(QStringLiteral("NACIONALIDADE")).left(1));
                }))
                linha(QStringLiteral("   Erro: Valor do Campo Título do Eleitor inválido( ") + titulo + QStringLiteral(" )"), kE);
            // 10: the post's occupation code in the court's table.
            {
                const auto it = cargos.constFind(c.i(QStringLiteral("CARGO")));
                const Cargo cargo = it == cargos.cend() ? Cargo{} : *it;
                if (!cargo.cboNaTabela)
                    b.achado({QStringLiteral("   Erro: CBO do Cargo ") + cargo.codigo + QLatin1Char('-') + cargo.nome,
                              QStringLiteral("         NÃO existente na tabela resumida do TCM")},
                             kE);
            }
            // 11 to 23: the court data.
            const auto lista = [&](const QString& coluna, const QString& valores, const QString& texto, const QString& mostrado,
                                   const Efeito& e = kE, bool espacoCabecalho = false) {
                if (!naLista(c.s(coluna).left(1), valores))
                    b.achado({texto + mostrado + QStringLiteral(" )")}, e, false, espacoCabecalho);
            };
            lista(QStringLiteral("F_INGRESSO"), QStringLiteral("_C_M_N_T_R_G_E_P_V_S_"),
                  QStringLiteral("   Erro: Valor do Campo Forma de Ingresso inválido( "), ingresso.left(1));
            lista(QStringLiteral("TR_SERV_PUBLICO"), QStringLiteral("_J_M_E_L_F_H_I_P_V_S_"),
                  QStringLiteral("   Erro: Valor do Campo Tipo de Relação com o serviço Público inválido( "), relacao.left(1));
            if (numExped.isEmpty())
                linha(QStringLiteral("   Erro: Valor do Campo Número do Expediente de Nomeação em Branco( ") + numExped
                          + QStringLiteral(" )"),
                      kE);
            lista(QStringLiteral("TIPO_EXPED"), QStringLiteral("_A_D_P_C_"),
                  QStringLiteral("   Erro: Valor do Campo Tipo de Expediente de Nomeação inválido ( "),
                  c.s(QStringLiteral("TIPO_EXPED")).left(1));
            if (!dataValidaSIM(c.d(QStringLiteral("DATA_EXPED")), QStringLiteral("19100101"), &t))
                linha(QStringLiteral("   Erro: Valor do Campo Data do Expediente de Nomeação inválido ( ") + t + QStringLiteral(" )"),
                      kE);
            lista(QStringLiteral("TIPO_AMPARO"), QStringLiteral("_J_M_E_F_G_C_"),
                  QStringLiteral("   Erro: Valor do Campo Tipo do Amparo Legal inválido ( "), c.s(QStringLiteral("TIPO_AMPARO")));
            if (c.s(QStringLiteral("NUM_AMPARO")).isEmpty())
                linha(QStringLiteral("   Erro: Valor do Campo Número do Amparo Legal inválido em Branco ( ")
                          + c.s(QStringLiteral("NUM_AMPARO")) + QStringLiteral(" )"),
                      kE);
            if (!dataValidaSIM(c.d(QStringLiteral("DATA_AMPARO")), QStringLiteral("19100101"), &t))
                linha(QStringLiteral("   Erro: Valor do Campo Data do Amparo Legal inválido ( ") + t + QStringLiteral(" )"), kE);
            if (!dataValidaSIM(c.d(QStringLiteral("DATA_PUBLI_AMPARO")), QStringLiteral("19100101"), &t))
                linha(QStringLiteral("   Erro: Valor do Campo Data da Publicação do Amparo Legal inválido ( ") + t
                          + QStringLiteral(" )"),
                      kE, true);
            if (!dataValidaSIM(c.d(QStringLiteral("DATA_POSSE")), QStringLiteral("19100101"), &t))
                linha(QStringLiteral("   Erro: Valor do Campo Data da Posse inválido ( ") + t + QStringLiteral(" )"), kE);
            lista(QStringLiteral("SIT_FUNC"), QStringLiteral("_1_2_3_4_5_6_7_8_"),
                  QStringLiteral("   Erro: Valor do Campo Situação Funcional inválido ( "),
                  c.s(QStringLiteral("SIT_FUNC")).left(2));
            lista(QStringLiteral("REG_FUNC"), QStringLiteral("_E_C_A_P_L_R_"),
                  QStringLiteral("   Erro: Valor do Campo Relação Funcional inválido ( "), c.s(QStringLiteral("REG_FUNC")).left(2),
                  kENaoMarca);
            lista(QStringLiteral("REG_PREV"), QStringLiteral("_G_P_"),
                  QStringLiteral("   Erro: Valor do Campo Regime Previdenciário inválido ( "),
                  c.s(QStringLiteral("REG_PREV")).left(2), kE, true);
            // 24: the office holders.
            const QString tipoCargo = c.s(QStringLiteral("TIPO_DE_CARGO"));
            if (tipoCargo == QLatin1String("00"))
                ++prefeitos;
            else if (tipoCargo == QLatin1String("01"))
                ++vices;
            else if (tipoCargo == QLatin1String("02"))
                ++presidentes;
            else if (tipoCargo == QLatin1String("58"))
                ++vereadores;
            // 25 to 28.
            if (tipoCargo.size() != 2)
                linha(QStringLiteral("   Erro: Valor do Campo Tipo de Cargo inválido ( ") + tipoCargo + QStringLiteral(" )"), kE);
            const QString horas = c.s(QStringLiteral("HORA_SEM"));
            if (horas.size() > 2)
                linha(QStringLiteral("   Erro: Valor do Campo Horas Semanais inválido ( ") + horas + QStringLiteral(" )"), kE);
            if (titulo.size() > 15)
                linha(QStringLiteral("   Erro: Valor do Campo Título de Eleitor com tamanho maior que o máximo permitido de "
                                     "13 caracteres ( ")
                          + titulo + QLatin1Char('-') + QString::number(titulo.size()) + QStringLiteral(" )"),
                      kENaoMarca);
            const QString grau = c.s(QStringLiteral("GRAU_INSTRUCAO"));
            const QString grau2 = grau.mid(1, 1);
            if (!naLista(grau.left(2), QStringLiteral("_01_02_03_04_05_06_07_08_09_10_11_")) || grau.size() != 2)
                linha(QStringLiteral("   Erro: Valor do Campo Grau de Instrução inválido ( ") + grau2 + QStringLiteral(" ) "), kE,
                      true);
            // 29 to 34.
            if (m_p.avisar && !naLista(grau2, QStringLiteral("_1_2_3_4_5_6_7_8_9_10_11_")))
                linha(QStringLiteral("   Erro: Valor do Campo Grau de Instrução inválido ( ") + grau2 + QStringLiteral(" )"),
                      Efeito{true, false, true, false, true});
            const QString mae = c.s(QStringLiteral("MAE"));
            if (m_p.avisar && mae.isEmpty())
                linha(QStringLiteral("   Aviso: Valor do Campo Nome da Mãe em Branco ( ") + mae + QStringLiteral(" )"),
                      Efeito{true, false, false, false, true}, true);
            const QString pai = c.s(QStringLiteral("PAI"));
            if (m_p.avisar && pai.isEmpty())
                linha(QStringLiteral("   Aviso: Valor do Campo Nome da Pai em Branco ( ") + pai + QStringLiteral(" )"),
                      Efeito{true, false, true, true, false});
            const QString rua = c.s(QStringLiteral("RUA"));
            if (rua.isEmpty())
                linha(QStringLiteral("   Erro: Valor do Campo Endereço em Branco ( ") + rua + QStringLiteral(" )"), kE);
            const QString telefone = c.s(QStringLiteral("TELEFONE1"));
            if (m_p.avisar && telefone.isEmpty())
                linha(QStringLiteral("   Aviso: Valor do Campo Telefone em Branco ( ") + telefone + QStringLiteral(" )"), kW);
            if (m_p.avisar && telefone.size() > 11)
                linha(QStringLiteral("   Aviso: Valor do Campo Telefone com número de caracteres maior do que o permitido ( ")
                          + telefone + QString::number(telefone.size()) + QStringLiteral(" )"),
                      kW);
        }
        // 35: the birth date, for every bond.
        if (!dataValidaSIM(c.d(QStringLiteral("DATANASC")), QStringLiteral("19000101"), &t))
            linha(QStringLiteral("   Erro: Valor do Campo Data do Nascimento inválido ( ") + t + QStringLiteral(" )"), kE, true);

        b.fimUnidade();
        progresso(nomeArquivo, ++atual, total);
    }

    m_previdencia = previdencia;

    if (m_p.mes == QLatin1String("01")) {
        QString tipoEnt, autarquia;
        {
            Cursor cfg(m_ctx, QStringLiteral("SELECT FIRST 1 TIPO_ENT_TCM, AUTARQUIA FROM PARAMS_SYSTEM"), {});
            if (cfg.next()) {
                tipoEnt = cfg.s(QStringLiteral("TIPO_ENT_TCM"));
                autarquia = cfg.s(QStringLiteral("AUTARQUIA"));
            }
        }
        const auto cargo = [&](int n, const QString& nome, bool acimaDeUm) {
            if (n == 0) {
                b.livre(QStringLiteral("   Erro: Não existe nenhum servidor com o tipo de cargo do tcm ") + nome);
                b.espacador();
            } else if (n > 1 && acimaDeUm) {
                b.livre(QStringLiteral("   Erro: Existem mais de um servidores com o tipo de cargo do tcm ") + nome);
                b.espacador();
            }
        };
        if (tipoEnt == QLatin1String("1") && autarquia == QLatin1String("N")) {
            cargo(prefeitos, QStringLiteral("00-Prefeito"), true);
            cargo(vices, QStringLiteral("01-Vice-Prefeito"), true);
        } else if (tipoEnt == QLatin1String("2")) {
            cargo(presidentes, QStringLiteral("02-Presidente da Câmara"), true);
            cargo(vereadores, QStringLiteral("58-Vereador"), false);
        }
    }

    b.terminar();
    return b.resultado();
}

// ------------------------------------------------------------------ the driver

ResultadoCriticas ProcessaCriticasSIM(const ContextoCritica& ctx, const ParametrosCritica& p,
                                      const ArquivosCritica& arquivos)
{
    ResultadoCriticas r;
    if (p.vinculos.isEmpty()) {
        if (ctx.env.mensagens)
            ctx.env.mensagens->show(data::kAttentionTitle, QStringLiteral("Selecione pelo menos um tipo de vínculo."),
                                    data::MessageSink::Icon::Warning);
        r.falhou = true;
        return r;
    }
    const QString sufixo = p.ano + p.mes;
    try {
        ErrosSIM arquivo(ErrosSIM::caminho(ctx.raiz, p.ano, p.mes));
        CriticaSIM c(ctx, arquivo, p, r.aviso);
        bool critica = false;
        const QString cpf = QStringLiteral(".CPF");
        if (arquivos.ap && c.Critica_AGPM(QStringLiteral("AP") + sufixo + cpf))
            critica = true;
        if (arquivos.cr)
            critica = c.Critica_CR(QStringLiteral("CR") + sufixo + cpf, critica);
        if (arquivos.ir)
            critica = c.Critica_IR(QStringLiteral("IR") + sufixo + cpf, critica);
        if (arquivos.af)
            critica = c.Critica_AF(QStringLiteral("AF") + sufixo + cpf, critica);
        if (arquivos.ds)
            critica = c.Critica_DS(QStringLiteral("DS") + sufixo + cpf, QStringLiteral("N"), critica);
        if (arquivos.er)
            critica = c.Critica_ER(QStringLiteral("ER") + sufixo + cpf, critica);
        if (arquivos.sr)
            critica = c.Critica_SR(QStringLiteral("SR") + sufixo + cpf, critica);
        if (arquivos.ap && c.Critica_PN(QStringLiteral("PN") + sufixo + QStringLiteral(".RPP"), QStringLiteral("N")))
            critica = true;
        if (arquivos.ap && c.Critica_BS(QStringLiteral("BS") + sufixo + QStringLiteral(".RPP"), QStringLiteral("N")))
            critica = true;
        arquivo.concluir();
        r.erro = critica;
    } catch (const std::exception&) {
        if (ctx.env.mensagens)
            ctx.env.mensagens->show(data::kAppTitle, QStringLiteral("Erro na análise dos arquivos contate o Programador"),
                                    data::MessageSink::Icon::Error);
        r.erro = false;
        r.falhou = true;
    }
    return r;
}

} // namespace sim
