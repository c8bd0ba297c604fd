#include "calculation/MotorFolhaCarga.h"

#include "calculation/ImpostosLoads.h"
#include "calculation/ItemLoads.h"
#include "calculation/LicencasLoads.h"
#include "calculation/RescisaoLoads.h"
#include "calculation/TercoFeriasFolha.h"
#include "data/FuncaoGeral.h"
#include "data/TDm.h"

#include <algorithm>
#include <stdexcept>

namespace calculation {

namespace {

const char* const kVinculosMotorSql =
    "SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.FONTE, "
    "VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, VF.CD_NIVSAL, VF.NIVEL, VF.PINSS, VF.PIRRF, VF.OPT_PM, VF.DAT_ADMISS, "
    "VF.DATA_DESLIG, V.REG_PREV, V.TIPO_ATS, V.CARENCIA_ATS, C.TIPO_ATS FROM VINCULOS_FUNCIONARIO VF "
    "LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO LEFT JOIN CARGOS C ON C.CODIGO = VF.CARGO ";

QString texto(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

void lerVinculosMotor(db::Query& q, QHash<QString, VinculoMotor>& destino)
{
    while (q.next()) {
        VinculoMotor v;
        v.matricula = q.value(0).toString();
        v.cdFunciona = q.value(1).toInt();
        v.orgao = q.value(2).toInt();
        v.unidOrc = q.value(3).toInt();
        v.setor = q.value(4).toInt();
        v.lotacao = q.value(5).toInt();
        v.fonte = q.value(6).toInt();
        v.departamento = q.value(7).toInt();
        v.cargo = q.value(8).toInt();
        v.semVinculo = q.value(9).isNull();
        v.vinculo = v.semVinculo ? 0 : q.value(9).toInt();
        if (!q.value(10).isNull())
            v.cdNivsal = q.value(10).toInt();
        v.nivel = texto(q.value(11));
        v.pinss = texto(q.value(12));
        v.pirrf = texto(q.value(13));
        v.optPm = texto(q.value(14));
        v.datAdmiss = q.value(15).isNull() ? QDate() : q.value(15).toDate();
        v.dataDeslig = q.value(16).isNull() ? QDate() : q.value(16).toDate();
        v.regPrev = texto(q.value(17));
        v.tipoAts = texto(q.value(18));
        v.carenciaAts = q.value(19).isNull() ? 0 : q.value(19).toInt();
        v.tipoAtsCargo = texto(q.value(20));
        if (!destino.contains(v.matricula))
            destino.insert(v.matricula, v);
    }
}

bool tipoRegular(QChar tipo) { return !QStringLiteral("DAFP").contains(tipo); }

} // namespace


QHash<QString, VinculoMotor> carregarVinculosMotor(db::Transaction& tx)
{
    QHash<QString, VinculoMotor> r;
    db::Query q(tx, QString::fromLatin1(kVinculosMotorSql) + QStringLiteral("ORDER BY VF.CODIGO"));
    q.execute();
    lerVinculosMotor(q, r);
    return r;
}

DadosCompetencia carregarCompetencia(db::Transaction& tx, const QString& ano, const QString& mes)
{
    DadosCompetencia c;
    c.temAdiantamento = !db::scalar(tx, QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M "
                                                       "AND TIPOFOLHA = 'A'"),
                                    {{QStringLiteral("A"), ano}, {QStringLiteral("M"), mes}})
                             .isNull();
    db::Query q(tx, QStringLiteral("SELECT DISTINCT MATRICULA, TIPOFOLHA FROM FERIAS WHERE ANO_REF = :A AND MES_REF = :M"));
    q.bind("A", ano).bind("M", mes);
    q.execute();
    while (q.next()) {
        c.comFerias.insert(q.value(0).toString());
        const QString tipo = texto(q.value(1));
        if (!tipo.isEmpty())
            c.feriasPorFolha.insert(chaveFeriasFolha(q.value(0).toString(), tipo.at(0)));
    }
    c.licencas = CargaLicencas(tx).dados(ano, mes);
    c.rescisao = CargaRescisao(tx).dados(ano, mes);
    return c;
}

CompetenciaMotor carregarCompetenciaMotor(db::Transaction& tx, const QString& ano, const QString& mes)
{
    CompetenciaMotor c;
    c.registros.configuracao = lerConfiguracaoCalculo(tx);
    CargaItens itens(tx);
    c.registros.itens = itens.tabelas();
    c.registros.impostos = CargaImpostos(tx).dados();
    c.registros.vinculos = carregarVinculosMotor(tx);
    c.registros.indexar();
    c.competencia = carregarCompetencia(tx, ano, mes);
    c.folhas = itens.folhas(ano, mes);
    c.folhas.primeiraFolhaNormal = primeiraFolhaNormal(tx);
    return c;
}

// ---------------------------------------------------------------- one bond

struct CargaVinculo::Impl
{
    db::Transaction& tx;
    CargaItens itens;
    CargaImpostos impostos;
    std::optional<RegistrosMotor> registros;
    std::vector<QChar> tiposRegulares;
    QString primeiraFolhaNormal;
    int comandos = 0;

    explicit Impl(db::Transaction& t) : tx(t), itens(t), impostos(t) {}

    db::Query executar(const QString& sql, const std::vector<std::pair<QString, db::Value>>& params)
    {
        db::Query q(tx, sql);
        for (const auto& [nome, valor] : params)
            q.bind(nome, valor);
        q.execute();
        ++comandos;
        return q;
    }

    void linhas(const QString& sql, const std::vector<std::pair<QString, db::Value>>& params, FolhasItens& f)
    {
        db::Query q = executar(sql, params);
        while (q.next()) {
            PayRow r = readPayRow(q);
            f.porMatricula[r.matricula].push_back(std::move(r));
        }
    }
};

CargaVinculo::CargaVinculo(db::Transaction& tx) : d(std::make_unique<Impl>(tx)) {}
CargaVinculo::~CargaVinculo() = default;

int CargaVinculo::comandos() const
{
    return d->comandos + d->itens.comandos() + d->impostos.comandos();
}

RegistrosMotor& CargaVinculo::registros()
{
    if (!d->registros) {
        d->registros.emplace();
        RegistrosMotor& r = *d->registros;
        r.configuracao = lerConfiguracaoCalculo(d->tx);
        d->comandos += 2;
        r.itens = d->itens.registros();
        r.impostos = d->impostos.registros();
        r.indexar();
        // The payroll types that count as regular: every registered type but 'D', 'A', 'F' and 'P'.
        d->tiposRegulares = {QChar('N'), QChar('C'), QChar('O')};
        db::Query q = d->executar(QStringLiteral("SELECT COD_TIPO FROM TIPOS_FOLHA"), {});
        while (q.next()) {
            const QString t = texto(q.value(0));
            if (!t.isEmpty() && tipoRegular(t.at(0))
                && std::find(d->tiposRegulares.begin(), d->tiposRegulares.end(), t.at(0)) == d->tiposRegulares.end())
                d->tiposRegulares.push_back(t.at(0));
        }
    }
    return *d->registros;
}

CargaVinculo::Vinculo CargaVinculo::carregar(const QString& matricula, const QString& ano, const QString& mes)
{
    RegistrosMotor& r = registros();
    r.vinculos.clear();
    r.itens.vinculos.clear();
    r.itens.tipoBaseConcessao.clear();
    r.itens.pensionistas.clear();
    r.impostos.vinculos.clear();
    r.impostos.dependentes.clear();
    r.impostos.porPessoa.clear();

    // The bond and the other bonds of its person. ("ORDER BY CODIGO + 0": sorting
    // the few rows found, rather than walking the whole key index in order.)
    const db::Value pessoaValor =
        [&] {
            db::Query q = d->executar(QStringLiteral("SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"),
                                      {{QStringLiteral("M"), matricula}});
            if (!q.next())
                throw std::runtime_error(QStringLiteral("Vínculo %1 não encontrado.").arg(matricula).toStdString());
            return q.value(0);
        }();
    const std::int64_t pessoa = pessoaValor.toInt();
    {
        db::Query q = d->executar(QString::fromLatin1(kVinculosMotorSql) + QStringLiteral("WHERE VF.CD_FUNCIONA = :P ORDER BY VF.CODIGO + 0"),
                                  {{QStringLiteral("P"), pessoa}});
        lerVinculosMotor(q, r.vinculos);
    }
    d->itens.vinculosPessoa(r.itens, pessoa);
    d->impostos.vinculosPessoa(r.impostos, pessoa);

    std::vector<QString> matriculas;
    for (auto it = r.vinculos.cbegin(); it != r.vinculos.cend(); ++it)
        matriculas.push_back(it.key());
    // The alimony pensioners' bonds, whose credit rows the deductions write.
    for (const PensionistaItem& p : r.itens.pensionistas.value(pessoa))
        if (!p.matriculaPensionista.isEmpty() && !r.itens.vinculos.contains(p.matriculaPensionista)) {
            d->itens.vinculo(r.itens, p.matriculaPensionista);
            matriculas.push_back(p.matriculaPensionista);
        }
    std::sort(matriculas.begin(), matriculas.end());
    matriculas.erase(std::unique(matriculas.begin(), matriculas.end()), matriculas.end());

    Vinculo v;
    v.vinculo = r.vinculo(matricula);

    // Their rows of the year and of the two months before.
    const QString c1 = FuncaoGeral::CompAnterior(ano + mes);
    const QString c2 = FuncaoGeral::CompAnterior(c1);
    const QString janela = QStringLiteral("SELECT ") + payRowSelectList()
                           + QStringLiteral(" FROM FOLHA WHERE MATRICULA = :MAT AND (ANO_REF = :ANO OR (ANO_REF = :A1 AND "
                                            "MES_REF = :M1) OR (ANO_REF = :A2 AND MES_REF = :M2)) ORDER BY CODIGO + 0");
    for (const QString& m : matriculas)
        d->linhas(janela,
                  {{QStringLiteral("MAT"), m},
                   {QStringLiteral("ANO"), ano},
                   {QStringLiteral("A1"), c1.left(4)},
                   {QStringLiteral("M1"), c1.mid(4, 2)},
                   {QStringLiteral("A2"), c2.left(4)},
                   {QStringLiteral("M2"), c2.mid(4, 2)}},
                  v.folhas);

    // The bond's latest competence before those, of any and of a regular payroll type.
    const QString inicio = std::min(c2, ano + QStringLiteral("01"));
    QStringList anteriores;
    {
        db::Query q = d->executar(
            // (|| '': the competence's own index would walk every bond's rows; the bond's index reads its own.)
            QStringLiteral("SELECT (SELECT MAX(ANO_REF || MES_REF || '') FROM FOLHA WHERE MATRICULA = :M1 "
                           "AND ANO_REF || MES_REF || '' < :I1), "
                           "(SELECT MAX(ANO_REF || MES_REF || '') FROM FOLHA WHERE MATRICULA = :M2 "
                           "AND ANO_REF || MES_REF || '' < :I2 AND TIPOFOLHA NOT IN ('D', 'A', 'F', 'P')) FROM RDB$DATABASE"),
            {{QStringLiteral("M1"), matricula},
             {QStringLiteral("I1"), inicio},
             {QStringLiteral("M2"), matricula},
             {QStringLiteral("I2"), inicio}});
        if (q.next())
            for (int i = 0; i < 2; ++i)
                if (!q.value(i).isNull() && !anteriores.contains(q.value(i).toString()))
                    anteriores << q.value(i).toString();
    }
    for (const QString& c : anteriores)
        d->linhas(QStringLiteral("SELECT ") + payRowSelectList()
                      + QStringLiteral(" FROM FOLHA WHERE MATRICULA = :MAT AND ANO_REF = :A AND MES_REF = :M ORDER BY CODIGO + 0"),
                  {{QStringLiteral("MAT"), matricula}, {QStringLiteral("A"), c.left(4)}, {QStringLiteral("M"), c.mid(4, 2)}},
                  v.folhas);
    for (auto& linhas : v.folhas.porMatricula)
        std::sort(linhas.begin(), linhas.end(), [](const PayRow& a, const PayRow& b) { return a.codigo < b.codigo; });

    // What every bond's rows show, by indexed probes. A probe goes down the
    // index in its order (ORDER BY): a plain index look-up would first gather
    // every matching row of the competence, of every bond.
    v.folhas.indexar();
    v.folhas.competenciasRegulares.clear();
    const int ate = std::min(12, mes.toInt());
    for (int m = 1; m <= ate; ++m) {
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        for (QChar t : d->tiposRegulares) {
            db::Query q = d->executar(QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M "
                                                     "AND TIPOFOLHA = :T ORDER BY ANO_REF, MES_REF, TIPOFOLHA"),
                                      {{QStringLiteral("A"), ano}, {QStringLiteral("M"), mm}, {QStringLiteral("T"), QString(t)}});
            if (q.next()) {
                v.folhas.competenciasRegulares.insert(ano + mm);
                break;
            }
        }
    }
    // Kept once found: an installation's first normal payroll does not move.
    if (d->primeiraFolhaNormal.isEmpty())
        d->primeiraFolhaNormal = primeiraFolhaNormal(d->tx, &d->comandos);
    v.folhas.primeiraFolhaNormal = d->primeiraFolhaNormal;
    CargaLicencas licencas(d->tx);
    v.competencia.licencas = licencas.doVinculo(matricula, ano, mes);
    if (v.competencia.licencas.competenciaAnterior)
        v.folhas.competencias.insert(*v.competencia.licencas.competenciaAnterior);
    {
        db::Query q = d->executar(QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M "
                                                 "AND TIPOFOLHA = 'A' ORDER BY ANO_REF, MES_REF, TIPOFOLHA"),
                                  {{QStringLiteral("A"), ano}, {QStringLiteral("M"), mes}});
        v.competencia.temAdiantamento = q.next();
    }
    {
        db::Query q = d->executar(QStringLiteral("SELECT DISTINCT TIPOFOLHA FROM FERIAS WHERE MATRICULA = :MAT AND ANO_REF = :A "
                                                 "AND MES_REF = :M"),
                                  {{QStringLiteral("MAT"), matricula}, {QStringLiteral("A"), ano}, {QStringLiteral("M"), mes}});
        while (q.next()) {
            v.competencia.comFerias.insert(matricula);
            const QString tipo = texto(q.value(0));
            if (!tipo.isEmpty())
                v.competencia.feriasPorFolha.insert(chaveFeriasFolha(matricula, tipo.at(0)));
        }
    }
    CargaRescisao rescisao(d->tx);
    v.competencia.rescisao = rescisao.doVinculo(matricula);
    d->comandos += licencas.comandos() + rescisao.comandos();
    return v;
}

// ---------------------------------------------------------------- one bond's run

void calcularVinculo(ContextoCalculo& contexto, CargaVinculo& carga, const ArgumentosCalculo& argumentos,
                     const PassoCalculo& passo)
{
    CargaVinculo::Vinculo dados = carga.carregar(argumentos.matricula, argumentos.ano, argumentos.mes);
    const ContextoMotor motor{carga.registros(), dados.competencia, *dados.vinculo, argumentos, contexto.usuario,
                              contexto.hoje};
    FolhaMemoria memoria(dados.folhas, argumentos.chave());
    AlteracoesFolha alteracoes = passo(motor, memoria);
    gravarAlteracoes(contexto.db.tx, contexto.folha, alteracoes);

    // A net pay below zero, or a vacation paid without its third, is never silent: named with the run's messages.
    const sys::Currency liquido = liquidoDaFolha(carga.registros(), memoria);
    const bool semTerco = semTercoFerias(dados.competencia, argumentos, memoria);
    if (contexto.resumo) {
        contexto.resumo->registrar(argumentos.matricula, alteracoes.mensagens);
        if (liquido < sys::Currency())
            contexto.resumo->registrarLiquidoNegativo(argumentos.matricula, liquido);
        if (semTerco)
            contexto.resumo->registrarSemTercoFerias(argumentos.matricula);
    } else {
        for (const QString& m : alteracoes.mensagens)
            contexto.mensagens.show(data::kAppTitle, m);
        if (liquido < sys::Currency())
            contexto.mensagens.show(data::kAppTitle, mensagemLiquidoNegativo({{argumentos.matricula, liquido}}));
        if (semTerco)
            contexto.mensagens.show(data::kAppTitle, mensagemSemTercoFerias({argumentos.matricula}));
    }

    if (TDm* dm = contexto.db.dm) {
        ds::Dataset& folha = dm->tblManProv();
        folha.close();
        folha.setSql(QStringLiteral("SELECT * FROM FOLHA WHERE MATRICULA = :MATRICULA AND MES_REF = :MES_REF "
                                    "AND ANO_REF = :ANO_REF AND TIPOFOLHA = :TIPOFOLHA"));
        folha.setParam(QStringLiteral("MATRICULA"), argumentos.matricula);
        folha.setParam(QStringLiteral("MES_REF"), argumentos.mes);
        folha.setParam(QStringLiteral("ANO_REF"), argumentos.ano);
        folha.setParam(QStringLiteral("TIPOFOLHA"), QString(argumentos.tipoFolha));
        folha.open();
        ds::Dataset& vinculo = dm->tblVincFunc();
        vinculo.close();
        vinculo.setSql(QStringLiteral("SELECT * FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :MATRICULA"));
        vinculo.setParam(QStringLiteral("MATRICULA"), argumentos.matricula);
        vinculo.open();
    }
}

} // namespace calculation
