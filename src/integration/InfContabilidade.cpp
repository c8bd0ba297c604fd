#include "InfContabilidade.h"

#include "platform/system/Currency.h"
#include "platform/textfile/Writer.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <array>
#include <map>

namespace integration {

namespace {

QString icTxt(const db::Query& q, int i)
{
    return q.value(i).toString().trimmed();
}

QString icAspas(const QString& s)
{
    return u'"' + s + u'"';
}

void icChecar(const OpcoesInfContabilidade& o)
{
    bool ok = false;
    const int ano = o.ano.trimmed().toInt(&ok);
    if (!ok || o.ano.trimmed().size() != 4 || ano < 1900)
        throw InfContabilidadeError(QStringLiteral("Informe o ano com quatro algarismos."));
    const int mes = o.mes.trimmed().toInt(&ok);
    if (!ok || o.mes.trimmed().size() != 2 || mes < 1 || mes > 12)
        throw InfContabilidadeError(QStringLiteral("Selecione o mês."));
    if (o.vinculos.isEmpty())
        throw InfContabilidadeError(QStringLiteral("Selecione ao menos um vínculo."));
    for (const QString& v : o.vinculos) {
        v.trimmed().toInt(&ok);
        if (!ok)
            throw InfContabilidadeError(QStringLiteral("Vínculo inválido: %1").arg(v));
    }
}

QString icData(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("  /  /    ");
}

} // namespace

QStringList linhasUO(db::Transaction& tx, const OpcoesInfContabilidade& o)
{
    struct Unidade
    {
        QString org, uo, nome;
    };
    std::vector<Unidade> unidades;
    QSet<QString> pares;
    const auto par = [](const QString& org, const QString& uo) { return (org + u'|' + uo).toUpper(); };
    const auto ler = [&](const QString& sql, const std::vector<std::pair<QString, db::Value>>& p, bool todas) {
        db::Query q(tx, sql);
        for (const auto& [n, v] : p)
            q.bind(n, v);
        q.execute();
        std::vector<Unidade> novas;
        while (q.next()) {
            const Unidade u{icTxt(q, 0).left(2), icTxt(q, 1).left(2), icTxt(q, 2).left(60)};
            if (todas || !pares.contains(par(icTxt(q, 0), icTxt(q, 1))))
                novas.push_back(u);
            if (!todas)
                pares.insert(par(icTxt(q, 0), icTxt(q, 1)));
        }
        for (const Unidade& u : novas) {
            unidades.push_back(u);
            pares.insert(par(u.org, u.uo));
        }
    };
    // The units paid in the competence at flagged postings and sectors: every name kept.
    ler(QStringLiteral("select distinct O.CDORG_TCM, UO.CD_UNID_ORC_TCM, UO.NOME from FOLHA F "
                       "join ORGAO O on O.CODIGO = F.CD_ORGAO join UNID_ORC UO on UO.CODIGO = F.CD_UNID_ORC "
                       "join LOTACAO L on L.CODIGO = F.CD_LOTA join SETOR S on S.CODIGO = F.CD_SETOR "
                       "where F.ANO_REF = :ANO and F.MES_REF = :MES and L.INFTCM = 'S' and S.INF_TCM = 'S'"),
        {{QStringLiteral("ANO"), o.ano}, {QStringLiteral("MES"), o.mes}}, true);
    // Every registered unit under its own codes, and the units of the month's admissions.
    ler(QStringLiteral("select UO.CD_ORG_TCM, UO.CD_UNID_ORC_TCM, UO.NOME from UNID_ORC UO order by UO.CODIGO"), {}, false);
    const QDate primeiro(o.ano.toInt(), o.mes.toInt(), 1);
    ler(QStringLiteral("select distinct O.CDORG_TCM, UO.CD_UNID_ORC_TCM, UO.NOME from VINCULOS_FUNCIONARIO VF "
                       "join ORGAO O on O.CODIGO = VF.ORGAO join UNID_ORC UO on UO.CODIGO = VF.CD_UNID_ORC "
                       "join LOTACAO L on L.CODIGO = VF.LOTACAO join SETOR S on S.CODIGO = VF.SETOR "
                       "where VF.DAT_ADMISS between :INI and :FIM and L.INFTCM = 'S' and S.INF_TCM = 'S'"),
        {{QStringLiteral("INI"), primeiro}, {QStringLiteral("FIM"), primeiro.addMonths(1).addDays(-1)}}, false);

    QStringList linhas;
    int n = 0;
    for (const Unidade& u : unidades) {
        ++n;
        if (o.progresso)
            o.progresso(QStringLiteral("Registro %1 de %2").arg(n).arg(unidades.size()), n, int(unidades.size()));
        linhas << icAspas(u.org) + u';' + icAspas(u.uo) + u';' + icAspas(u.nome);
    }
    return linhas;
}

QStringList linhasFP(db::Transaction& tx, const OpcoesInfContabilidade& o)
{
    const std::vector<std::pair<QString, db::Value>> comp = {{QStringLiteral("ANO"), o.ano}, {QStringLiteral("MES"), o.mes}};
    const QString orgsSf = db::scalar(tx, QStringLiteral("select first 1 ORGS_SF_ORC from PARAMS_SYSTEM")).toString().trimmed();

    // The pairs of organ and budget unit paid at flagged postings.
    std::vector<std::pair<QString, QString>> pares;
    {
        db::Query q(tx, QStringLiteral("select distinct O.CDORG_TCM, UO.CD_UNID_ORC_TCM from FOLHA F "
                                       "join ORGAO O on O.CODIGO = F.CD_ORGAO join UNID_ORC UO on UO.CODIGO = F.CD_UNID_ORC "
                                       "join LOTACAO L on L.CODIGO = F.CD_LOTA "
                                       "where F.ANO_REF = :ANO and F.MES_REF = :MES and L.INFTCM = 'S'"));
        for (const auto& [n, v] : comp)
            q.bind(n, v);
        q.execute();
        while (q.next())
            pares.emplace_back(icTxt(q, 0), icTxt(q, 1));
    }

    // Nine groups per pair: situation A, I, P by kind N, C, D.
    struct Grupo
    {
        bool presente = false;
        sys::Currency orc, ded, extra;
    };
    using Grupos = std::array<Grupo, 9>;
    std::map<std::pair<QString, QString>, Grupos> totais;
    const auto indice = [](const QString& sit, const QString& tipoFolha) {
        const int s = sit == QLatin1String("1") ? 0 : sit == QLatin1String("2") ? 1 : sit == QLatin1String("3") ? 2 : -1;
        const int k = tipoFolha == QLatin1String("N") ? 0
            : (tipoFolha == QLatin1String("C") || tipoFolha == QLatin1String("O")) ? 1
            : tipoFolha == QLatin1String("D") ? 2 : -1;
        return s < 0 || k < 0 ? -1 : s * 3 + k;
    };

    QStringList marcadores;
    std::vector<std::pair<QString, db::Value>> params = comp;
    for (int i = 0; i < o.vinculos.size(); ++i) {
        marcadores << QStringLiteral(":V%1").arg(i);
        params.emplace_back(QStringLiteral("V%1").arg(i), o.vinculos[i].trimmed().toInt());
    }
    {
        db::Query q(tx, QStringLiteral(
            "select O.CDORG_TCM, UO.CD_UNID_ORC_TCM, substring(FT.SIT_FUNC from 1 for 1), IR.CLASSIFICACAO, F.TIPOFOLHA, "
            "P.CPROV, sum(F.VL_TOTAL_PRO), sum(F.VL_TOTAL_DSP) from FOLHA F "
            "join ORGAO O on O.CODIGO = F.CD_ORGAO join UNID_ORC UO on UO.CODIGO = F.CD_UNID_ORC "
            "join VINCULOS_FUNCIONARIO VF on VF.MATRICULA = F.MATRICULA "
            "join FUNCIONARIO_TCMCE FT on FT.MATRICULA = F.MATRICULA "
            "join PROVENTOS P on P.CODIGO = F.CD_PROVENTO join IR_TCM_CE IR on IR.CD_PROVENTO = F.CD_PROVENTO "
            "join LOTACAO L on L.CODIGO = F.CD_LOTA join SETOR S on S.CODIGO = F.CD_SETOR "
            "where F.ANO_REF = :ANO and F.MES_REF = :MES and VF.VINCULO in (%1) and P.INF_TCM = 'S' "
            "and L.INFTCM = 'S' and S.INF_TCM = 'S' and F.TIPOFOLHA not in ('A', 'F', 'P') and P.CPROV <> 'DT' "
            "and (coalesce(F.VL_TOTAL_PRO, 0) > 0 or coalesce(F.VL_TOTAL_DSP, 0) > 0) "
            "group by O.CDORG_TCM, UO.CD_UNID_ORC_TCM, substring(FT.SIT_FUNC from 1 for 1), IR.CLASSIFICACAO, "
            "F.TIPOFOLHA, P.TIPO, P.CPROV").arg(marcadores.join(QStringLiteral(", "))));
        for (const auto& [n, v] : params)
            q.bind(n, v);
        q.execute();
        while (q.next()) {
            const QString org = icTxt(q, 0), cprov = icTxt(q, 5);
            QString classe = icTxt(q, 3);
            const int g = indice(icTxt(q, 2), icTxt(q, 4));
            if (g < 0 || (g == 0 && cprov == QLatin1String("DS")))
                continue;
            if (classe == QLatin1String("E") && cprov == QLatin1String("SF") && org == orgsSf)
                classe = QStringLiteral("O");
            Grupo& grupo = totais[{org, icTxt(q, 1)}][std::size_t(g)];
            grupo.presente = true;
            if (classe == QLatin1String("O"))
                grupo.orc += q.value(6).toCurrency();
            else if (classe == QLatin1String("B"))
                grupo.ded += q.value(7).toCurrency();
            else if (classe == QLatin1String("E"))
                grupo.extra += q.value(6).toCurrency();
        }
    }
    // The thirteenth's advance already deducted, by pair and situation.
    {
        db::Query q(tx, QStringLiteral(
            "select O.CDORG_TCM, UO.CD_UNID_ORC_TCM, substring(FT.SIT_FUNC from 1 for 1), "
            "coalesce(sum(F.VL_TOTAL_DSP), 0) from FOLHA F, ORGAO O, UNID_ORC UO, FUNCIONARIO_TCMCE FT "
            "where UO.CODIGO = F.CD_UNID_ORC and O.CODIGO = F.CD_ORGAO and FT.MATRICULA = F.MATRICULA "
            "and F.TIPOFOLHA = 'D' and F.CPROV = 'DT' and F.ANO_REF = :ANO and F.MES_REF = :MES "
            "group by O.CDORG_TCM, UO.CD_UNID_ORC_TCM, substring(FT.SIT_FUNC from 1 for 1)"));
        for (const auto& [n, v] : comp)
            q.bind(n, v);
        q.execute();
        while (q.next()) {
            const int g = indice(icTxt(q, 2), QStringLiteral("D"));
            const auto it = totais.find({icTxt(q, 0), icTxt(q, 1)});
            if (g >= 0 && it != totais.end())
                it->second[std::size_t(g)].orc -= q.value(3).toCurrency();
        }
    }

    static const char* const kNomes[] = {"AN", "AC", "AD", "IN", "IC", "ID", "PN", "PC", "PD"};
    const QString normal = icData(o.dataNormal);
    const QString datas[] = {normal, o.dataComplementar.isValid() ? icData(o.dataComplementar) : normal,
                             o.dataDecimo.isValid() ? icData(o.dataDecimo) : normal};
    QStringList linhas;
    int n = 0;
    for (const auto& p : pares) {
        const auto it = totais.find(p);
        if (it != totais.end())
            for (std::size_t g = 0; g < 9; ++g) {
                const Grupo& grupo = it->second[g];
                if (!grupo.presente || (grupo.orc.isZero() && grupo.ded.isZero() && grupo.extra.isZero()))
                    continue;
                // Cents, truncated toward zero.
                const qint64 centavos = grupo.orc.raw() / 100;
                linhas << icAspas(p.first) + u';' + icAspas(p.second) + u';' + icAspas(QString::fromLatin1(kNomes[g])) + u';'
                        + icAspas(o.ano + o.mes) + u';' + icAspas(datas[g % 3]) + u';' + icAspas(QString::number(centavos))
                        + u';';
            }
        ++n;
        if (o.progresso)
            o.progresso(QStringLiteral("Status: Gerando Arquivo FP Órgão %1 de %2").arg(n).arg(pares.size()), n,
                        int(pares.size()));
    }
    return linhas;
}

QStringList gerarInfContabilidade(db::Transaction& tx, const OpcoesInfContabilidade& o)
{
    icChecar(o);
    const QDir pasta(o.pasta.trimmed().isEmpty() ? QDir::rootPath() : o.pasta.trimmed());
    const QString sufixo = o.ano.trimmed() + o.mes.trimmed() + QStringLiteral(".CSV");
    textfile::Output saida;
    textfile::Writer& uo = saida.open(pasta.filePath(QStringLiteral("UO") + sufixo));
    for (const QString& l : linhasUO(tx, o))
        uo.write(l);
    textfile::Writer& fp = saida.open(pasta.filePath(QStringLiteral("FP") + sufixo));
    for (const QString& l : linhasFP(tx, o))
        fp.write(l);
    return saida.commit();
}

} // namespace integration
