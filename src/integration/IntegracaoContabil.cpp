#include "IntegracaoContabil.h"

#include "ArquivosIntegracao.h"

#include "data/FuncaoGeralCompetencia.h"

#include <QDir>

namespace integration {

namespace {

void mudarEstado(const ContextoIntegracao& c, const QString& ano, const QString& mes, const QString& estado)
{
    // Every payroll type of the competence closed for the whole entity; the
    // change becomes durable with the next routine's commit.
    c.tx().execute(QStringLiteral("update FP_GERADA set TIPO_FECHAMENTO = :ESTADO where ANO = :ANO and MES = :MES "
                                  "and CD_ORGAO is null"),
                   {{QStringLiteral("ESTADO"), estado}, {QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}});
}

bool vinculosSemDadosTcm(const ContextoIntegracao& c)
{
    const db::Value uf = db::scalar(c.tx(), QStringLiteral("select first 1 UF from PARAMS_SYSTEM"));
    if (uf.toString().trimmed() != QLatin1String("CE"))
        return false;
    return !db::scalar(c.tx(), QStringLiteral("select first 1 CODIGO from VINCULOS where CODIGO not in "
                                              "(select CD_VINCULO from VINCULOS_TCMCE where CD_VINCULO is not null)"))
                .isNull();
}

} // namespace

QString competenciaPadrao(const FuncaoGeral::DbCtx& c)
{
    // The latest waiting competence first (year and month both descending).
    QStringList comps;
    {
        db::Query q(c.tx, QStringLiteral("select ANO, MES from FP_GERADA where CD_ORGAO is null group by ANO, MES "
                                         "order by ANO desc, MES desc"));
        q.execute();
        while (q.next())
            comps << q.value(0).toString().trimmed() + q.value(1).toString().trimmed();
    }
    for (const QString& comp : comps) {
        const QString s = FuncaoGeral::SituacaoCompetencia(c, comp);
        if (s == QLatin1String("FECHADA") || s == QLatin1String("ENQUADRADA"))
            return comp;
    }
    return db::scalar(c.tx, QStringLiteral("select max(ANO_REF || MES_REF) from FOLHA")).toString().trimmed();
}

ResultadoIntegracao executarIntegracao(const ContextoIntegracao& contexto, const QString& raiz,
                                       const QString& anoDigitado, const QString& mesDigitado, ds::ClientDataset& erros)
{
    // The routines below take the competence's state from the run, which
    // reads it once at the start and keeps it as it changes it.
    ContextoIntegracao c = contexto;
    c.competenciaLida.clear();
    ResultadoIntegracao r;
    criarListaErros(erros);
    const ParametrosIntegracao p = lerParametros(c.tx());

    QString ano, mes;
    if (!anoDigitado.trimmed().isEmpty() && !mesDigitado.trimmed().isEmpty()) {
        ano = anoDigitado.trimmed().left(4);
        mes = mesDigitado.trimmed().left(2);
    } else {
        const QString comp = competenciaPadrao(c.db);
        if (comp.size() != 6)
            return r;
        ano = comp.left(4);
        mes = comp.mid(4, 2);
    }
    r.ano = ano;
    r.mes = mes;

    const QString estado = FuncaoGeral::SituacaoCompetencia(c.db, ano + mes);
    if (estado != QLatin1String("FECHADA") && estado != QLatin1String("ENQUADRADA")
        && estado != QLatin1String("CONTABILIZADA")) {
        c.aviso(QStringLiteral("A folha deve estar fechada."));
        return r;
    }
    c.competenciaLida = ano + mes;
    c.situacaoLida = estado;

    QString pasta;
    try {
        pasta = criarPastaIntegracao(p, raiz);
    } catch (const IntegracaoError& e) {
        c.aviso(e.message());
        return r;
    }
    const auto arquivo = [&](int registro) { return QDir(pasta).filePath(nomeArquivo(p, ano.toInt(), registro)); };

    if (vinculosSemDadosTcm(c)) {
        c.aviso(QStringLiteral("Existem vínculos sem os dados do TCM informados, corrija a informação e tente novamente"));
        return r;
    }
    r.executada = true;

    if (!validaINTEGRAFOL500(c, erros, ano, mes))
        return r;

    geraINTEGRAFOL410(c, arquivo(410), ano, mes);
    geraINTEGRAFOL420(c, arquivo(420), ano, mes);
    geraINTEGRAFOL440(c, arquivo(440), ano, mes);
    geraINTEGRAFOL460(c, arquivo(460), ano, mes);
    geraINTEGRAFOL470(c, arquivo(470), ano, mes);
    ChavesEnquadramento chaves480;
    geraINTEGRAFOL480(c, arquivo(480), ano, mes, &chaves480);
    // 500 reads the month's pay rows for 540 too.
    FolhaDoMes folhaDoMes;
    geraINTEGRAFOL500(c, arquivo(500), ano, mes, &folhaDoMes);

    bool checados = false;
    try {
        checados = validaINTEGRAFOL100(c, arquivo(100), erros, ano, mes)
            && validaINTEGRAFOL240(c, arquivo(240), erros, ano, mes) && validaINTEGRAFOL260(c, arquivo(260));
    } catch (const IntegracaoError& e) {
        c.aviso(e.message());
        return r;
    }

    if (checados) {
        importaINTEGRAFOL100(c, arquivo(100));
        importaINTEGRAFOL190(c, arquivo(190));
        importaINTEGRAFOL200(c, arquivo(200));
        importaINTEGRAFOL220(c, arquivo(220));
        if (importaINTEGRAFOL240(c, arquivo(240))) {
            // The keys the first 480 read, written again with the new classification.
            geraINTEGRAFOL480(c, arquivo(480), ano, mes, &chaves480);
            mudarEstado(c, ano, mes, QStringLiteral("ENQUADRADA"));
            // Every payroll type of the month was closed (the run refuses an open
            // one) and every closing row now says ENQUADRADA.
            c.situacaoLida = QStringLiteral("ENQUADRADA");
            if (geraINTEGRAFOL520(c, arquivo(520), ano, mes, false, &chaves480)
                && geraINTEGRAFOL540(c, arquivo(540), ano, mes, false, &folhaDoMes)) {
                mudarEstado(c, ano, mes, QStringLiteral("CONTABILIZADA"));
                c.situacaoLida = QStringLiteral("CONTABILIZADA");
                r.contabilizada = true;
                if (c.mensagens)
                    c.mensagens->show(data::kAppTitle, QStringLiteral("Folha Contabilizada."),
                                      data::MessageSink::Icon::Information);
            } else {
                // A rollback took the state back: read it again if anything asks.
                c.competenciaLida.clear();
            }
        } else {
            geraINTEGRAFOL520(c, arquivo(520), ano, mes, false, &chaves480);
            geraINTEGRAFOL540(c, arquivo(540), ano, mes, false, &folhaDoMes);
        }
    } else {
        geraINTEGRAFOL520(c, arquivo(520), ano, mes, true);
        geraINTEGRAFOL540(c, arquivo(540), ano, mes, true);
    }
    geraINTEGRAFOL560(c, arquivo(560), ano, mes);
    return r;
}

void reimportarIntegracao(const ContextoIntegracao& c, const QString& raiz, const QString& ano, const QString& mes,
                          ds::ClientDataset& erros)
{
    criarListaErros(erros);
    const ParametrosIntegracao p = lerParametros(c.tx());
    QString pasta;
    try {
        pasta = pastaIntegracao(p, raiz);
    } catch (const IntegracaoError& e) {
        c.aviso(e.message());
        return;
    }
    const auto arquivo = [&](int registro) { return QDir(pasta).filePath(nomeArquivo(p, ano.toInt(), registro)); };
    importaINTEGRAFOL100(c, arquivo(100));
    importaINTEGRAFOL190(c, arquivo(190));
    importaINTEGRAFOL200(c, arquivo(200));
    importaINTEGRAFOL220(c, arquivo(220));
    try {
        if (validaINTEGRAFOL240(c, arquivo(240), erros, ano, mes))
            importaINTEGRAFOL240(c, arquivo(240));
    } catch (const IntegracaoError& e) {
        c.aviso(e.message());
    }
}

} // namespace integration
