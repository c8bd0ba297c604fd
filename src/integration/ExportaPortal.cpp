#include "integration/ExportaPortal.h"

#include "calculation/ImpostosLoads.h"
#include "calculation/ImpostosMotor.h"
#include "data/OrdemBanco.h"
#include "data/SomasSinalizadas.h"
#include "integration/PortalReferencia.h"
#include "integration/UGeradorRH.h"

#include <QDataStream>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace integration {

QDate dataPagamento(int ano, int mes)
{
    QDate d(ano, mes, 1);
    if (!d.isValid())
        return {};
    d = d.addDays(d.daysInMonth() - 1);
    if (d.dayOfWeek() == Qt::Saturday)
        return d.addDays(-1);
    if (d.dayOfWeek() == Qt::Sunday)
        return d.addDays(-2);
    return d;
}

QString competenciaPortal(const QString& ano, const QString& mes, const QString& tipoFolha,
                          const QString& tipoDecimo)
{
    if (tipoFolha.trimmed() == u"D" && tipoDecimo.trimmed() == u"F")
        return QStringLiteral("13") + ano;
    return mes + ano;
}

namespace {
namespace portalrun_impl {

using Params = std::vector<std::pair<QString, db::Value>>;

QString t(const db::Value& v) { return v.toString(); }
QString t(const db::Query& q, const char* c) { return q.value(QLatin1String(c)).toString(); }
QDate d(const db::Query& q, const char* c)
{
    const db::Value v = q.value(QLatin1String(c));
    return v.isNull() ? QDate() : v.toDate();
}
std::optional<QString> opt(const db::Query& q, const char* c)
{
    const db::Value v = q.value(QLatin1String(c));
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

db::Query abrir(db::Transaction& tx, const QString& sql, const Params& p)
{
    db::Query q(tx, sql);
    for (const auto& [n, v] : p)
        q.bind(n, v);
    q.execute();
    return q;
}

// The income-tax deductions of every bond with rows in the competence's payroll of
// type `tipo`, by registration: the flagged sums say which bonds have rows and what
// legal deductions their income-tax sums hold; the bonds and dependants are read a
// block of persons at a time, so memory stays flat however many bonds there are.
// `lidos`, when given, holds those legal-deduction debits already (every bond with rows in
// that payroll, by registration without surrounding blanks), read with the masters' bases.
QHash<QString, sys::Currency> deducoesIrrfFolha(db::Transaction& tx, const calculation::DadosImpostos& base,
                                                const QString& ano, const QString& mes, const QString& tipo,
                                                const QHash<QString, sys::Currency>* lidos = nullptr)
{
    QHash<QString, sys::Currency> eventos;
    if (lidos)
        eventos = *lidos;
    else
        data::lerSomasSinalizadasFolha(
            tx, ano, mes, tipo, std::nullopt, nullptr,
            [&](const QString& matricula, const data::SomasSinalizadas& s) { eventos.insert(matricula, s.irDeducoes); },
            [](const QString&, sys::Currency) {});
    QHash<QString, sys::Currency> r;
    if (eventos.isEmpty())
        return r;
    r.reserve(eventos.size());
    const QChar tipoFolha = tipo.isEmpty() ? QChar(u'N') : tipo.at(0);
    calculation::CargaImpostos carga(tx);
    carga.vinculosEmBlocos(base, std::nullopt, 2000, [&](const calculation::DadosImpostos& bloco) {
        QStringList comLinhas;
        for (auto v = bloco.vinculos.cbegin(); v != bloco.vinculos.cend(); ++v)
            if (eventos.contains(v.key()))
                comLinhas << v.key();
        r.insert(calculation::DeducoesIRRFFolha(bloco, ano, mes, tipoFolha, comLinhas, eventos));
    });
    return r;
}

struct Bases
{
    sys::Currency inss, ir, pm, sb;
    bool temSb = false;
};

// The flagged sums of RetornaBases for every bond of the payroll at once; `deducoesIr` gets
// every bond's legal-deduction debits inside its income-tax sum (as data::SomasSinalizadas
// counts them), by registration without surrounding blanks.
QHash<QString, Bases> lerBases(db::Transaction& tx, const QString& ano, const QString& mes, const QString& tipo,
                               QHash<QString, sys::Currency>& deducoesIr)
{
    QStringList inss, ir, pm;
    {
        db::Query q = abrir(tx,
            QStringLiteral("SELECT CD_PROVENTO, MAX(IIF(INSS = 'S', 1, 0)), MAX(IIF(IR = 'S', 1, 0)), "
                           "MAX(IIF(AC_PMSS = 'S', 1, 0)) FROM PROVENTOS_HISTORICOS "
                           "WHERE ANO_REF = :ANO AND MES_REF = :MES AND TIPOFOLHA = :TIPO GROUP BY CD_PROVENTO"),
            {{QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}, {QStringLiteral("TIPO"), tipo}});
        while (q.next()) {
            // Integers read from the database, safe in the statement's text.
            const QString codigo = QString::number(q.value(0).toInt());
            if (q.value(1).toInt())
                inss << codigo;
            if (q.value(2).toInt())
                ir << codigo;
            if (q.value(3).toInt())
                pm << codigo;
        }
    }
    auto entre = [](const QStringList& c) {
        return c.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("F.CD_PROVENTO IN (") + c.join(u',') + u')';
    };
    const QString liquido = QStringLiteral("COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0)");
    QHash<QString, Bases> r;
    const Params p {{QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}, {QStringLiteral("TIPO"), tipo}};
    {
        db::Query q = abrir(tx,
            QStringLiteral("SELECT F.MATRICULA, SUM(IIF(%1 AND V.REG_PREV = '1', %4, 0)), SUM(IIF(%2, %4, 0)), "
                           "SUM(IIF(%3 AND V.REG_PREV IN ('2','3'), %4, 0)), "
                           "SUM(IIF(%2 AND F.CPROV NOT IN (%5), COALESCE(F.VL_TOTAL_DSP, 0), 0)) FROM FOLHA F "
                           "LEFT JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                           "WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES AND F.TIPOFOLHA = :TIPO GROUP BY F.MATRICULA")
                .arg(entre(inss), entre(ir), entre(pm), liquido, data::categoriasQueReduzemRendimentoIrrf()),
            p);
        while (q.next()) {
            const QString matricula = t(q.value(0));
            Bases& b = r[matricula];
            b.inss = q.value(1).toCurrency();
            b.ir = q.value(2).toCurrency();
            b.pm = q.value(3).toCurrency();
            deducoesIr.insert(matricula.trimmed(), q.value(4).toCurrency());
        }
    }
    {
        db::Query q = abrir(tx,
            QStringLiteral("SELECT F.MATRICULA, COALESCE(F.VL_TOTAL_PRO, 0) FROM FOLHA F WHERE F.ANO_REF = :ANO "
                           "AND F.MES_REF = :MES AND F.TIPOFOLHA = :TIPO AND F.CPROV = 'SB' ORDER BY F.MATRICULA, F.CODIGO"),
            p);
        while (q.next()) {
            Bases& b = r[t(q.value(0))];
            if (!b.temSb) {
                b.temSb = true;
                b.sb = q.value(1).toCurrency();
            }
        }
    }
    return r;
}

class Execucao
{
public:
    Execucao(db::Transaction& tx, const OpcoesPortal& o, textfile::Writer& w) : m_tx(tx), m_o(o), m_w(w)
    {
        m_folhas = QStringLiteral("SELECT F.MATRICULA FROM FOLHA F JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                                  "WHERE F.ANO_REF = :PT_ANO AND F.MES_REF = :PT_MES "
                                  "AND F.TIPOFOLHA NOT IN ('A','F','P')")
            + o.filtro.sql;
        m_pFolhas = o.filtro.params;
        m_pFolhas.emplace_back(QStringLiteral("PT_ANO"), db::Value(o.ano));
        m_pFolhas.emplace_back(QStringLiteral("PT_MES"), db::Value(o.mes));
    }

    ResultadoPortal run();

private:
    void linha(const QString& l, bool blocoK)
    {
        if (m_guardadas)
            m_guardadas->append(l);
        else
            m_w.write(l);
        ++m_linhas;
        if (blocoK)
            ++m_linhasK;
    }
    void progresso(const QString& fase, int n, int total) const
    {
        if (m_o.progresso)
            m_o.progresso(fase + QString::number(n) + QStringLiteral(" de ") + QString::number(total), n, total);
    }
    // Runs a list: calls `cada` on each of its rows. The statement runs once: with progress
    // to show, the lines of each row are kept in a temporary file while the rows are read
    // (so the count is known without a second statement) and then written, each row's
    // with its number and the count.
    // A row for which `cada` calls foraDaLista() is not one of the list's (the engine's
    // join or filter would have left it out): it writes nothing and is not counted.
    // `fim`, when given, runs after the last row (for lines a row leaves pending).
    void lista(const QString& fase, const QString& sql, const Params& p, const std::function<void(db::Query&)>& cada,
               const std::function<void()>& fim = {})
    {
        if (!m_o.progresso) {
            db::Query q = abrir(m_tx, sql, p);
            while (q.next()) {
                cada(q);
                m_foraDaLista = false;
            }
            if (fim)
                fim();
            return;
        }
        QTemporaryFile guarda;
        if (!guarda.open())
            throw std::runtime_error("cannot open a temporary file for the portal's lines");
        QDataStream ds(&guarda);
        int total = 0;
        {
            QStringList linhas;
            struct Desvio
            {
                QStringList*& alvo;
                ~Desvio() { alvo = nullptr; }
            } desvio {m_guardadas};
            m_guardadas = &linhas;
            db::Query q = abrir(m_tx, sql, p);
            while (q.next()) {
                cada(q);
                if (m_foraDaLista) {
                    m_foraDaLista = false;
                    continue;
                }
                ds << linhas;
                linhas.clear();
                ++total;
            }
            if (fim)
                fim();
            ds << linhas; // what `fim` wrote, after the last row's progress
        }
        if (ds.status() != QDataStream::Ok || !guarda.seek(0))
            throw std::runtime_error("cannot keep the portal's lines in a temporary file");
        QStringList linhas;
        for (int n = 1; n <= total; ++n) {
            ds >> linhas;
            if (ds.status() != QDataStream::Ok)
                throw std::runtime_error("cannot read the portal's lines back from a temporary file");
            for (const QString& l : std::as_const(linhas))
                m_w.write(l);
            progresso(fase, n, total);
        }
        ds >> linhas;
        if (ds.status() != QDataStream::Ok)
            throw std::runtime_error("cannot read the portal's lines back from a temporary file");
        for (const QString& l : std::as_const(linhas))
            m_w.write(l);
    }
    QString id(const db::Query& q, const char* numerado, const char* codigo) const
    {
        return m_o.numerado ? t(q, numerado) : t(q, codigo);
    }

    db::Transaction& m_tx;
    const OpcoesPortal& m_o;
    textfile::Writer& m_w;
    TGeradorPortalRH m_g;
    QString m_folhas;
    Params m_pFolhas;
    int m_linhas = 0;
    int m_linhasK = 0;
    QStringList* m_guardadas = nullptr; // a list's lines, kept while its rows are read
    bool m_foraDaLista = false;          // set by a list's row that is not one of it
    void foraDaLista() { m_foraDaLista = true; }
};

ResultadoPortal Execucao::run()
{
    ResultadoPortal r;
    QString cnpj;
    {
        db::Query q = abrir(m_tx,
            QStringLiteral("SELECT E.*, M.COD_UF FROM ENTIDADE E LEFT JOIN MUNICIPIO M ON M.COD_IBGE = E.COD_IBGE "
                           "WHERE E.ENT_PADRAO = 'S'"),
            {});
        Dados0000 h;
        if (q.next()) {
            h.razaoSocial = t(q, "RAZAO_SOCIAL");
            h.cnpj = cnpj = t(q, "INSCRICAO");
            h.uf = t(q, "COD_UF");
            h.codIbge = t(q, "COD_IBGE");
        }
        h.inicio = h.fim = m_o.hoje;
        m_g.setReg0000(h);
        linha(m_g.Reg0000(), false);
    }
    m_g.setReg0001(QStringLiteral("0"));
    linha(m_g.Reg0001(), false);
    m_g.setReg0990(kLinhasBloco0);
    linha(m_g.Reg0990(), false);
    linha(TGeradorPortalRH::RegI001(), false);
    linha(TGeradorPortalRH::RegI990(), false);
    m_g.setRegK001(QStringLiteral("0"));
    linha(m_g.RegK001(), true);

    // The small registers the lists name, read once.
    QHash<std::int64_t, db::Value> numOrgao, numUo;
    QHash<std::int64_t, std::pair<db::Value, db::Value>> setores; // name and number
    QHash<std::int64_t, std::pair<db::Value, db::Value>> cargos;  // CBO and name
    QHash<std::int64_t, db::Value> nomeVinculo;
    for (db::Query q = abrir(m_tx, QStringLiteral("SELECT CODIGO, NUM_ORGAO FROM ORGAO"), {}); q.next();)
        numOrgao.insert(q.value(0).toInt(), q.value(1));
    for (db::Query q = abrir(m_tx, QStringLiteral("SELECT CODIGO, NUM_UO FROM UNID_ORC"), {}); q.next();)
        numUo.insert(q.value(0).toInt(), q.value(1));
    for (db::Query q = abrir(m_tx, QStringLiteral("SELECT CODIGO, NOME, NUM_SETOR FROM SETOR"), {}); q.next();)
        setores.insert(q.value(0).toInt(), {q.value(1), q.value(2)});
    for (db::Query q = abrir(m_tx, QStringLiteral("SELECT CODIGO, CBO, NOME FROM CARGOS"), {}); q.next();)
        cargos.insert(q.value(0).toInt(), {q.value(1), q.value(2)});
    for (db::Query q = abrir(m_tx, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS"), {}); q.next();)
        nomeVinculo.insert(q.value(0).toInt(), q.value(1));
    // The bonds of the filter, by registration without trailing blanks (as the database
    // compares them): the lists of bonds and the sectors keep theirs by looking them up
    // here, where a subquery would look each row's pay rows up again.
    QSet<QString> doFiltro;
    for (db::Query q = abrir(m_tx, m_folhas, m_pFolhas); q.next();)
        doFiltro.insert(data::semBrancosFinais(q.value(0).toString()).toString());
    // A bond of the filter whose bond type, organ, budget unit and sector are in their
    // registers (as joins with them would keep it); `q` has its VF_MATRICULA and those codes.
    const auto doFiltroRegistrado = [&](const db::Query& q) {
        const db::Value matricula = q.value(QStringLiteral("VF_MATRICULA"));
        return !matricula.isNull() && doFiltro.contains(data::semBrancosFinais(matricula.toString()).toString())
            && nomeVinculo.contains(q.value(QStringLiteral("VF_VINCULO")).toInt())
            && numOrgao.contains(q.value(QStringLiteral("VF_ORGAO")).toInt())
            && setores.contains(q.value(QStringLiteral("VF_SETOR")).toInt())
            && numUo.contains(q.value(QStringLiteral("VF_UNID_ORC")).toInt());
    };
    const QString codigosDoVinculo = QStringLiteral(
        "VF.MATRICULA AS VF_MATRICULA, VF.VINCULO AS VF_VINCULO, VF.ORGAO AS VF_ORGAO, VF.SETOR AS VF_SETOR, "
        "VF.CD_UNID_ORC AS VF_UNID_ORC");

    // 1. Employees, by name and registration.
    std::vector<std::pair<QString, QString>> mesmoNome; // registration and line of the bonds of one name
    QString nomeAtual;
    const auto escreverMesmoNome = [&] {
        std::stable_sort(mesmoNome.begin(), mesmoNome.end(), [](const auto& a, const auto& b) {
            return data::compararTextoComoBanco(a.first, b.first) < 0;
        });
        for (const auto& [matricula, l] : mesmoNome) {
            linha(l, true);
            ++r.k050;
        }
        mesmoNome.clear();
    };
    lista(QStringLiteral(" Gerando cadastro de Funcionários "),
        QStringLiteral("SELECT ") + codigosDoVinculo + QStringLiteral(", VF.DAT_ADMISS, VF.DATA_DESLIG, FUNC.CPF, FUNC.PIS_PASEP, "
                       "FUNC.NOME, FUNC.DATANASC, FUNC.RG, FUNC.PAI, FUNC.MAE, FUNC.SEXO, FUNC.ESTADO_CIVIL, "
                       "FUNC.NACIONALIDADE, FUNC.RUA, FUNC.NRUA, FUNC.BAIRRO, FUNC.CIDADE, FUNC.GRAU_INSTRUCAO, "
                       "FUNC.DATA_EMISS_RG, FUNC.ORG_EMISSOR, FUNC.DATA_CAD_PASEP, FUNC.T_ELEITOR, FUNC.ZONA_ELEITORAL, "
                       "FUNC.SECAO_ELEITORAL, FUNC.CTPS, FUNC.SERIE_CTPS, FUNC.UF_CTPS, FUNC.TELEFONE1, FUNC.TELEFONE2, "
                       "FUNC.NOMECONJUGE, FUNC.CPFCONJUGE, FUNC.DATA_NASCCONJUGE, V.CATEGORIA, "
                       "MUN.NOME_MUNICIPIO, TC.TR_SERV_PUBLICO, TC.TIPO_EXPED, TC.NUM_EXPED, TC.DATA_EXPED "
                       "FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                       "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                       "JOIN MUNICIPIO MUN ON MUN.COD_IBGE = FUNC.CD_NATURALIDADE "
                       "LEFT JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = VF.MATRICULA "
            // Read in the order of the names' index (the engine would otherwise sort these
            // wide rows); the bonds of one name are put in registration order here. The
            // bonds of the filter are picked here, from the set read above.
                       "PLAN JOIN (JOIN (FUNC ORDER IDX_FUNCIONARIO_NOME, VF INDEX (IDX_VINCULOS_FUNCIONARIO_FUNC), "
                       "V INDEX (PK_VINCULOS), MUN INDEX (PK_MUNICIPIO)), TC INDEX (IDX_FUNCIONARIO_TCMCE_MATRIC)) "
                       "ORDER BY FUNC.NOME"),
        {}, [&](db::Query& q) {
            if (!doFiltroRegistrado(q))
                return foraDaLista();
            const QString nome = t(q, "NOME");
            if (!mesmoNome.empty() && data::compararTextoComoBanco(nome, nomeAtual) != 0)
                escreverMesmoNome();
            nomeAtual = nome;
            DadosK050 k;
            k.cnpj = cnpj;
            k.inclusao = m_o.hoje;
            k.matricula = t(q, "VF_MATRICULA");
            k.cpf = t(q, "CPF");
            k.pisPasep = t(q, "PIS_PASEP");
            k.categoria = t(q, "CATEGORIA");
            k.nome = t(q, "NOME");
            k.nascimento = d(q, "DATANASC");
            k.admissao = d(q, "DAT_ADMISS");
            k.desligamento = d(q, "DATA_DESLIG");
            k.trServPublico = opt(q, "TR_SERV_PUBLICO");
            k.tipoExped = opt(q, "TIPO_EXPED");
            k.numExped = t(q, "NUM_EXPED");
            k.dataExped = d(q, "DATA_EXPED");
            k.vinculo = t(q, "VF_VINCULO");
            k.rg = t(q, "RG");
            k.pai = t(q, "PAI");
            k.mae = t(q, "MAE");
            k.naturalidade = t(q, "NOME_MUNICIPIO");
            k.sexo = t(q, "SEXO");
            k.estadoCivil = t(q, "ESTADO_CIVIL");
            k.nacionalidade = t(q, "NACIONALIDADE");
            k.rua = t(q, "RUA");
            k.nrua = t(q, "NRUA");
            k.bairro = t(q, "BAIRRO");
            k.cidade = t(q, "CIDADE");
            k.grauInstrucao = t(q, "GRAU_INSTRUCAO");
            k.emissaoRg = d(q, "DATA_EMISS_RG");
            k.orgEmissor = t(q, "ORG_EMISSOR");
            k.cadastroPasep = d(q, "DATA_CAD_PASEP");
            k.tituloEleitor = t(q, "T_ELEITOR");
            k.zona = t(q, "ZONA_ELEITORAL");
            k.secao = t(q, "SECAO_ELEITORAL");
            k.ctps = t(q, "CTPS");
            k.serieCtps = t(q, "SERIE_CTPS");
            k.ufCtps = t(q, "UF_CTPS");
            k.telefone1 = t(q, "TELEFONE1");
            k.telefone2 = t(q, "TELEFONE2");
            k.conjuge = t(q, "NOMECONJUGE");
            k.cpfConjuge = t(q, "CPFCONJUGE");
            k.nascimentoConjuge = d(q, "DATA_NASCCONJUGE");
            m_g.setRegK050(k);
            mesmoNome.emplace_back(k.matricula, m_g.RegK050());
        },
        escreverMesmoNome);

    // 2. Dependants, each once.
    // The rows of one person's CPF, name and birth date come together; the first of the
    // filter's bonds writes the line (a dependant of two bonds or persons sharing a CPF once).
    struct Dependente
    {
        QString cpf, nome;
        QDate nascimento;
        bool operator==(const Dependente& o) const
        {
            return nascimento == o.nascimento && data::semBrancosFinais(nome) == data::semBrancosFinais(o.nome)
                && data::semBrancosFinais(cpf) == data::semBrancosFinais(o.cpf);
        }
    };
    std::optional<Dependente> escrito;
    lista(QStringLiteral(" Gerando cadastro de Dependentes "),
        QStringLiteral("SELECT ") + codigosDoVinculo
            + QStringLiteral(", FUNC.CPF, DEP.NOME, DEP.DAT_NASC FROM VINCULOS_FUNCIONARIO VF "
                             "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                             "JOIN DEPENDENTES DEP ON DEP.COD_FUNCIO = FUNC.MATRICULA "
                             "ORDER BY DEP.NOME, FUNC.CPF, DEP.DAT_NASC"),
        {}, [&](db::Query& q) {
            if (!doFiltroRegistrado(q))
                return foraDaLista();
            Dependente dep {t(q, "CPF"), t(q, "NOME"), d(q, "DAT_NASC")};
            if (escrito && *escrito == dep)
                return foraDaLista();
            m_g.setRegK051(dep.nome, dep.nascimento, dep.cpf);
            linha(m_g.RegK051(), true);
            escrito = std::move(dep);
        });

    // 3. The ticked bond types.
    {
        Params p;
        QStringList marcas;
        for (int i = 0; i < m_o.vinculos.size(); ++i) {
            marcas << QStringLiteral(":PT_V%1").arg(i);
            p.emplace_back(QStringLiteral("PT_V%1").arg(i), db::Value(m_o.vinculos.at(i)));
        }
        if (!marcas.isEmpty())
            lista(QStringLiteral(" Gerando cadastro de Vínculos "),
                QStringLiteral("SELECT CODIGO, NOME, RAIS, INFSEFIP, CALC_FGTS, AUTONOMO, DESC_RAT, DESC_PTR, REG_PREV "
                               "FROM VINCULOS WHERE CODIGO IN (")
                    + marcas.join(u',') + QStringLiteral(") ORDER BY CODIGO"),
                p, [&](db::Query& q) {
                    QStringList c;
                    for (int i = 0; i < 9; ++i)
                        c << t(q.value(i));
                    m_g.setRegK060(c);
                    linha(m_g.RegK060(), true);
                });
    }

    // 4. Posts, once for every pair of post and function they match.
    lista(QStringLiteral(" Gerando cadastro de Cargos "),
        QStringLiteral("SELECT C.CODIGO, C.NOME, C.SALARIO_BASE, C.CBO FROM CARGOS C JOIN "
                       "(SELECT DISTINCT F.CD_CARGO, F.CD_FUNCAO FROM FOLHA F JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                       "WHERE F.ANO_REF = :PT_ANO AND F.MES_REF = :PT_MES AND F.TIPOFOLHA NOT IN ('A','F','P')")
            + m_o.filtro.sql
            + QStringLiteral(") CF ON (CF.CD_CARGO = C.CODIGO) OR (C.CODIGO = CF.CD_FUNCAO) ORDER BY C.CODIGO"),
        m_pFolhas, [&](db::Query& q) {
            m_g.setRegK070(t(q, "CODIGO"), t(q, "NOME"), portal::numero(q.value(QStringLiteral("SALARIO_BASE")).toCurrency()),
                           t(q, "CBO"));
            linha(m_g.RegK070(), true);
        });

    const QString vinculosDaFolha
        = QStringLiteral("SELECT VF.CD_NIVSAL FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA IN (") + m_folhas + u')';
    // 5. Classes, once for every salary level of them in use.
    lista(QStringLiteral(" Gerando cadastro de Classes "),
        QStringLiteral("SELECT CL.CODIGO, CL.NOME FROM CLASSES CL JOIN (SELECT DISTINCT NS.CODIGO, NS.CD_CLASSE "
                       "FROM NIVEL_SALARIO NS WHERE NS.CODIGO IN (")
            + vinculosDaFolha + QStringLiteral(")) X ON X.CD_CLASSE = CL.CODIGO ORDER BY CL.CODIGO"),
        m_pFolhas, [&](db::Query& q) {
            m_g.setRegK080(t(q, "CODIGO"), t(q, "NOME"));
            linha(m_g.RegK080(), true);
        });
    // 6. Salary levels.
    lista(QStringLiteral(" Gerando cadastro de Niveis Saláriais "),
        QStringLiteral("SELECT CODIGO, REF, CD_CLASSE FROM NIVEL_SALARIO WHERE CODIGO IN (") + vinculosDaFolha
            + QStringLiteral(") ORDER BY CODIGO"),
        m_pFolhas, [&](db::Query& q) {
            m_g.setRegK090(t(q, "CODIGO"), t(q, "REF"), t(q, "CD_CLASSE"));
            linha(m_g.RegK090(), true);
        });

    const QString estrutura = QStringLiteral(
        "SELECT F.%1 FROM FOLHA F JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
        "WHERE F.ANO_REF = :PT_ANO AND F.MES_REF = :PT_MES AND F.TIPOFOLHA NOT IN ('A','F','P')");
    // 7. Organs.
    lista(QStringLiteral(" Gerando cadastro de Órgãos "),
        QStringLiteral("SELECT CODIGO, NUM_ORGAO, NOME FROM ORGAO WHERE CODIGO IN (")
            + estrutura.arg(QStringLiteral("CD_ORGAO")) + m_o.filtro.sql + QStringLiteral(") ORDER BY CODIGO"),
        m_pFolhas, [&](db::Query& q) {
            m_g.setRegK100(m_o.hoje, id(q, "NUM_ORGAO", "CODIGO"), cnpj, t(q, "NOME"));
            linha(m_g.RegK100(), true);
            ++r.k100;
        });
    // 8. Budget units.
    lista(QStringLiteral(" Gerando Cadastro de Unidades Orçamentárias "),
        QStringLiteral("SELECT UO.CODIGO, UO.CD_ORGAO, UO.NOME, O.NUM_ORGAO, O.NUM_ORGAO || UO.NUM_UO AS NUM_UO "
                       "FROM UNID_ORC UO LEFT JOIN ORGAO O ON O.CODIGO = UO.CD_ORGAO WHERE UO.CODIGO IN (")
            + estrutura.arg(QStringLiteral("CD_UNID_ORC")) + m_o.filtro.sql
            + QStringLiteral(") ORDER BY O.NUM_ORGAO, UO.NUM_UO, UO.CD_ORGAO, UO.CODIGO"),
        m_pFolhas, [&](db::Query& q) {
            if (m_o.numerado)
                m_g.setRegK110(t(q, "NUM_UO"), t(q, "NUM_ORGAO"), t(q, "NOME"));
            else
                m_g.setRegK110(t(q, "CODIGO"), t(q, "CD_ORGAO"), t(q, "NOME"));
            linha(m_g.RegK110(), true);
        });
    // 9. Sectors: each organ, budget unit and sector of the month's pay rows of the bonds paid
    // in it, once, in the order of the three codes; names and numbers from the registers
    // (a pay row whose organ, unit or sector is not in them is left out, as by a join).
    {
        // The month's pay rows of any type of the filter's bonds, by the competence's index.
        std::vector<std::array<std::int64_t, 3>> trios;
        for (db::Query q = abrir(m_tx,
                 QStringLiteral("SELECT F.MATRICULA, F.CD_ORGAO, F.CD_UNID_ORC, F.CD_SETOR FROM FOLHA F "
                                "WHERE F.ANO_REF = :PT_ANO AND F.MES_REF = :PT_MES"),
                 {{QStringLiteral("PT_ANO"), m_o.ano}, {QStringLiteral("PT_MES"), m_o.mes}});
             q.next();) {
            if (!doFiltro.contains(data::semBrancosFinais(q.value(0).toString()).toString()))
                continue;
            const std::array<std::int64_t, 3> c {q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
            if (numOrgao.contains(c[0]) && numUo.contains(c[1]) && setores.contains(c[2]))
                trios.push_back(c);
        }
        std::sort(trios.begin(), trios.end());
        trios.erase(std::unique(trios.begin(), trios.end()), trios.end());
        // "||" as the database joins texts: null when either is.
        auto junta = [](const db::Value& a, const db::Value& b) {
            return a.isNull() || b.isNull() ? db::Value() : db::Value(a.toString() + b.toString());
        };
        const QString fase = QStringLiteral(" Gerando Cadastro de Setores ");
        int n = 0;
        for (const auto& [orgao, uo, setor] : trios) {
            const auto& [nome, numSetor] = setores.value(setor);
            if (m_o.numerado) {
                const db::Value org = numOrgao.value(orgao);
                const db::Value un = junta(org, numUo.value(uo));
                m_g.setRegK120(t(org), t(un), t(junta(un, numSetor)), t(nome));
            } else {
                m_g.setRegK120(QString::number(orgao), QString::number(uo), QString::number(setor), t(nome));
            }
            linha(m_g.RegK120(), true);
            progresso(fase, ++n, int(trios.size()));
        }
    }
    // 10. Events of the competence's pay rows, of any payroll type.
    lista(QStringLiteral(" Gerando cadastro de Eventos "),
        QStringLiteral("SELECT P.CODIGO, P.NOME, P.TIPO FROM PROVENTOS P WHERE P.CODIGO IN (SELECT F.CD_PROVENTO "
                       "FROM FOLHA F JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                       "WHERE F.ANO_REF = :PT_ANO AND F.MES_REF = :PT_MES")
            + m_o.filtro.sql + QStringLiteral(") ORDER BY P.CODIGO"),
        m_pFolhas, [&](db::Query& q) {
            const QString tipo = t(q, "TIPO");
            m_g.setRegK150(cnpj, m_o.hoje, t(q, "CODIGO"), t(q, "NOME"), tipo.isEmpty() ? QChar() : tipo.at(0));
            linha(m_g.RegK150(), true);
            ++r.k150;
        });

    // What the masters and items need besides their rows, read once.
    calculation::CargaImpostos carga(m_tx);
    const calculation::DadosImpostos registros = carga.registros();
    QHash<std::int64_t, int> depIr, depSf;
    carga.dependentesPorPessoa(std::nullopt,
        [&](std::int64_t pessoa, const std::vector<calculation::DependenteImposto>& deps) {
            depIr.insert(pessoa, calculation::NumDepend(deps, m_o.mes, m_o.ano, QStringLiteral("S")));
            depSf.insert(pessoa, calculation::NumDepend(deps, m_o.mes, m_o.ano, QStringLiteral("N")));
        });
    const QString letra = m_o.tipoFolha;
    QString tipoExtra;
    Params pTipo = m_pFolhas;
    if (!letra.isEmpty()) {
        tipoExtra = QStringLiteral(" AND F.TIPOFOLHA = :PT_TIPO");
        pTipo.emplace_back(QStringLiteral("PT_TIPO"), db::Value(letra));
        if (letra == u"D")
            tipoExtra += QStringLiteral(" AND TF.TIPO_DECIMO = F.TIPODECIMO");
    }

    // 11. Masters: one per bond, payroll, organ and competence.
    {
        QHash<QString, sys::Currency> deducoesLetra; // of the payroll `letra`, read with its bases
        const QHash<QString, Bases> bases = lerBases(m_tx, m_o.ano, m_o.mes, letra, deducoesLetra);
        bool fgts = false;
        {
            db::Query q = abrir(m_tx, QStringLiteral("SELECT FGTS FROM ENTIDADE WHERE ENT_PADRAO = 'S'"), {});
            if (q.next())
                fgts = !q.value(0).isNull() && q.value(0).toCurrency() > sys::Currency();
        }
        // One row per group of the pay rows' own columns and the bond's; the post's, bond
        // type's and structure's columns follow from their codes (grouped by already), so
        // they come from the registers above rather than widening what the database sorts.
        const QString grupo = QStringLiteral(
            "F.MATRICULA, F.CD_FUNCIONA, F.TIPOFOLHA, F.TIPODECIMO, F.CD_ORGAO, F.MES_REF, F.ANO_REF, F.CD_CARGO, "
            "F.CD_FUNCAO, VF.AGENT_NOCIV, F.VINCULO, F.CD_UNID_ORC, F.CD_SETOR, VF.BANCO, VF.AGENCIA, VF.CONTA, "
            "VF.HORAS_TRAB, VF.CD_NIVSAL");
        const QString& colunas = grupo;
        std::map<QString, QHash<QString, sys::Currency>> deducoes; // by payroll type, read on its first bond
        QString anterior;
        QSet<QString> chaves; // the current bond's keys: its rows come together
        lista(QStringLiteral(" Gerando Mestres de Folha de Pagamento "),
            QStringLiteral("SELECT ") + colunas
                + QStringLiteral(" FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                                 "JOIN TIPOS_FOLHA TF ON TF.COD_TIPO = F.TIPOFOLHA "
                                 "AND (TF.TIPO_DECIMO = F.TIPODECIMO OR F.TIPODECIMO = 'R') "
                                 "WHERE F.ANO_REF = :PT_ANO AND F.MES_REF = :PT_MES")
                + m_o.filtro.sql + tipoExtra + QStringLiteral(" GROUP BY ") + grupo,
            pTipo, [&](db::Query& q) {
                // A row whose post, bond type, organ, budget unit or sector is not in its
                // register is left out, as a join with the register would leave it (the
                // codes are never null); looked up here, the engine neither joins nor carries them.
                const auto registrado = [&q](const auto& registro, const char* coluna) {
                    return registro.contains(q.value(QLatin1String(coluna)).toInt());
                };
                if (!registrado(cargos, "CD_CARGO") || !registrado(nomeVinculo, "VINCULO")
                    || !registrado(numOrgao, "CD_ORGAO") || !registrado(numUo, "CD_UNID_ORC")
                    || !registrado(setores, "CD_SETOR"))
                    return foraDaLista();
                const QString matricula = t(q, "MATRICULA");
                const QString tipo = t(q, "TIPOFOLHA");
                const QString decimo = t(q, "TIPODECIMO");
                const QString ano = t(q, "ANO_REF");
                const QString mes = t(q, "MES_REF");
                const QString comp = competenciaPortal(ano, mes, tipo, decimo);
                const QString orgao = t(q, "CD_ORGAO");
                if (matricula != anterior) {
                    chaves.clear();
                    anterior = matricula;
                }
                const QString chave = QStringList {cnpj, tipo, matricula, orgao, comp}.join(u'\x1f').toUpper();
                if (chaves.contains(chave))
                    return;
                chaves.insert(chave);

                const std::int64_t pessoa = q.value(QStringLiteral("CD_FUNCIONA")).toInt();
                const Bases b = bases.value(matricula.trimmed());
                auto porTipo = deducoes.find(tipo);
                if (porTipo == deducoes.end())
                    porTipo = deducoes
                                  .emplace(tipo, deducoesIrrfFolha(m_tx, registros, ano, mes, tipo,
                                                                   tipo == letra && ano == m_o.ano && mes == m_o.mes
                                                                       ? &deducoesLetra
                                                                       : nullptr))
                                  .first;
                sys::Currency ir = b.ir - porTipo->second.value(matricula);
                if (ir < sys::Currency())
                    ir = sys::Currency();
                const QString numOrg = t(numOrgao.value(q.value(QStringLiteral("CD_ORGAO")).toInt()));
                const QString numUnid = numOrg + t(numUo.value(q.value(QStringLiteral("CD_UNID_ORC")).toInt()));
                const auto& [cbo, nomeCargo] = cargos.value(q.value(QStringLiteral("CD_CARGO")).toInt());
                DadosK250 k;
                k.cnpj = cnpj;
                k.tipoFolha = tipo;
                k.tipoDecimo = decimo;
                k.orgao = m_o.numerado ? numOrg : orgao;
                k.unidOrc = m_o.numerado ? numUnid : t(q, "CD_UNID_ORC");
                k.setor = m_o.numerado ? numUnid + t(setores.value(q.value(QStringLiteral("CD_SETOR")).toInt()).second)
                                       : t(q, "CD_SETOR");
                k.matricula = matricula;
                k.competencia = comp;
                k.pagamento = dataPagamento(ano.toInt(), mes.toInt());
                k.cbo = t(cbo);
                k.ocorrencia = t(q, "AGENT_NOCIV");
                k.cargo = t(q, "CD_CARGO");
                k.nomeCargo = t(nomeCargo);
                k.vinculo = t(q, "VINCULO");
                k.nomeVinculo = t(nomeVinculo.value(q.value(QStringLiteral("VINCULO")).toInt()));
                k.banco = t(q, "BANCO");
                k.agencia = t(q, "AGENCIA");
                k.conta = t(q, "CONTA");
                k.depIr = depIr.value(pessoa);
                k.depSf = depSf.value(pessoa);
                k.baseIr = ir;
                k.baseInss = b.inss;
                k.basePm = b.pm;
                k.baseFgts = fgts ? b.inss : sys::Currency();
                k.salarioBase = b.sb;
                k.funcao = t(q, "CD_FUNCAO");
                k.nivel = t(q, "CD_NIVSAL");
                k.horas = t(q, "HORAS_TRAB");
                m_g.setRegK250(k);
                linha(m_g.RegK250(), true);
                ++r.k250;
            });
    }

    // 12. Items.
    {
        QString adicional, falta;
        {
            db::Query q = abrir(m_tx, QStringLiteral("SELECT ADCIONAL_NOTURNO, FALTA FROM PARAMS_SYSTEM"), {});
            if (q.next()) {
                adicional = t(q.value(0));
                falta = t(q.value(1));
            }
        }
        QHash<QString, std::pair<QDate, QDate>> ferias;
        {
            db::Query q = abrir(m_tx,
                QStringLiteral("SELECT MATRICULA, INIAQUIS, FIMAQUISI FROM FERIAS WHERE ANO_REF = :ANO AND MES_REF = :MES "
                               "ORDER BY MATRICULA, CODIGO"),
                {{QStringLiteral("ANO"), m_o.ano}, {QStringLiteral("MES"), m_o.mes}});
            while (q.next()) {
                const QString m = t(q.value(0)).trimmed();
                if (!ferias.contains(m))
                    ferias.insert(m, {q.value(1).toDate(), q.value(2).toDate()});
            }
        }
        lista(QStringLiteral(" Gerando Itens de Folha de Pagamento "),
            QStringLiteral("SELECT F.MATRICULA, F.CD_FUNCIONA, F.TIPOFOLHA, F.TIPODECIMO, F.ANO_REF, F.MES_REF, "
                           "F.CD_PROVENTO, F.TIPOPROV, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, F.REF, F.QUANTIDADE, "
                           "F.BASE_CALCULO, F.OPERACAO, F.TIPOFALTA, P.CPROV AS P_CPROV, P.INSS AS P_INSS, "
                           "P.IR AS P_IR, F.VINCULO, F.CD_ORGAO FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                           "JOIN TIPOS_FOLHA TF ON TF.COD_TIPO = F.TIPOFOLHA "
                           "WHERE F.ANO_REF = :PT_ANO AND F.MES_REF = :PT_MES")
                + m_o.filtro.sql + tipoExtra
                + QStringLiteral(" ORDER BY F.TIPOFOLHA, F.CD_ORGAO, F.MATRICULA, F.MES_REF, F.ANO_REF, F.TIPODECIMO, "
                                 "P.CPROV, P.INSS, P.IR, F.TIPOPROV, F.CD_PROVENTO, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP"),
            pTipo, [&](db::Query& q) {
                // The bond type must be in its register (a join would drop the row); the
                // organ is written when it is in its (empty otherwise, as by an outer join).
                if (!nomeVinculo.contains(q.value(QStringLiteral("VINCULO")).toInt()))
                    return foraDaLista();
                const QString tipoProv = t(q, "TIPOPROV");
                const sys::Currency valor = (tipoProv == u"P" ? q.value(QStringLiteral("VL_TOTAL_PRO"))
                                                              : q.value(QStringLiteral("VL_TOTAL_DSP")))
                                                .toCurrency();
                if (valor <= sys::Currency())
                    return;
                const QString tipo = t(q, "TIPOFOLHA");
                const QString decimo = t(q, "TIPODECIMO");
                const QString ano = t(q, "ANO_REF");
                const QString mes = t(q, "MES_REF");
                const QString matricula = t(q, "MATRICULA");
                const bool decimoTerceiro = tipo == u"D";
                const QString cprov = t(q, "P_CPROV");

                EntradaReferencia e;
                e.ref = opt(q, "REF");
                e.cprov = cprov;
                e.quantidade = q.value(QStringLiteral("QUANTIDADE")).toCurrency();
                e.base = q.value(QStringLiteral("BASE_CALCULO")).toCurrency();
                e.operacao = t(q, "OPERACAO");
                e.tipoFalta = t(q, "TIPOFALTA");
                e.tipoDecimo = decimo;
                e.adicionalNoturno = adicional;
                e.falta = falta;
                if (cprov == u"UT") {
                    const auto it = ferias.constFind(matricula.trimmed());
                    if (it != ferias.cend())
                        e.ferias = *it;
                }
                if (cprov == u"IR")
                    e.dependentesIr = depIr.value(q.value(QStringLiteral("CD_FUNCIONA")).toInt());

                DadosK300 k;
                k.cnpj = cnpj;
                k.tipoFolha = tipo;
                const db::Value orgao = q.value(QStringLiteral("CD_ORGAO"));
                k.orgao = numOrgao.contains(orgao.toInt()) ? t(orgao) : QString();
                k.matricula = matricula;
                k.competencia = competenciaPortal(ano, mes, tipo, decimo);
                k.evento = t(q, "CD_PROVENTO");
                k.valor = valor;
                k.tipoProv = tipoProv;
                k.indIr = t(q, "P_IR") == u"S" ? (decimoTerceiro ? QStringLiteral("2") : QStringLiteral("1"))
                                               : QStringLiteral("3");
                if (t(q, "P_INSS") == u"S")
                    k.indInss = decimoTerceiro ? QStringLiteral("2") : QStringLiteral("1");
                else if (cprov == u"IN")
                    k.indInss = QStringLiteral("3");
                else if (cprov == u"SF")
                    k.indInss = QStringLiteral("4");
                else if (cprov == u"LM")
                    k.indInss = QStringLiteral("5");
                else
                    k.indInss = QStringLiteral("9");
                k.referencia = GeraRef(e);
                m_g.setRegK300(k);
                linha(m_g.RegK300(), true);
                ++r.k300;
            });
    }

    // Closing records.
    m_g.setRegK990(m_linhasK + 1);
    linha(m_g.RegK990(), true);
    linha(TGeradorPortalRH::RegL001(), false);
    linha(TGeradorPortalRH::RegL990(), false);
    m_g.setReg9001(QStringLiteral("0"));
    linha(m_g.Reg9001(), false);
    for (const auto& [codigo, n] : lista9900({r.k050, r.k100, r.k150, r.k250, r.k300})) {
        m_g.setReg9900(codigo, n);
        linha(m_g.Reg9900(), false);
    }
    m_g.setReg9990(kLinhasBloco9);
    linha(m_g.Reg9990(), false);
    m_g.setReg9999(m_linhas + 1);
    linha(m_g.Reg9999(), false);
    r.linhas = m_linhas;
    return r;
}

} // namespace portalrun_impl
} // namespace

ResultadoPortal exportarPortal(db::Transaction& tx, const OpcoesPortal& o)
{
    textfile::Output saida;
    if (o.renomear)
        saida.setRename(o.renomear);
    textfile::Writer& w = saida.open(o.caminho);
    portalrun_impl::Execucao e(tx, o, w);
    const ResultadoPortal r = e.run();
    saida.commit();
    return r;
}

} // namespace integration
