#include "sim/GeracaoIntegracaoSIM.h"

#include "data/FuncaoGeralCompetencia.h"
#include "data/MessageSink.h"
#include "integration/TDmIntegra.h"
#include "sim/BeneficiosRPPSSIM.h"
#include "sim/ErrosSIM.h"
#include "sim/GeradoresAgentesSIM.h"
#include "sim/IntegracaoSIM.h"
#include "sim/LeituraGeradores.h"
#include "sim/RegistrosSIM.h"

#include <QDir>
#include <QFile>

namespace sim {

namespace geracao_integracao_detail {

void status(const ContextoGeracao& ctx, const QString& texto)
{
    if (ctx.progresso)
        ctx.progresso->status(texto);
}

void mensagem(const ContextoGeracao& ctx, const QString& titulo, const QString& texto, data::MessageSink::Icon icone)
{
    if (ctx.env.mensagens)
        ctx.env.mensagens->show(titulo, texto, icone);
}

} // namespace geracao_integracao_detail

using namespace geracao_integracao_detail;

QStringList arquivosCompetenciaSIM(const QString& ano, const QString& mes)
{
    QStringList r;
    for (const char* codigo : {"AP", "AF", "IR", "FP", "CR", "DS", "RA", "ER", "SR", "BS", "PN"})
        r << nomeArquivoSIM(QLatin1String(codigo), ano, mes);
    return r;
}

bool substituirArquivosSIM(const QString& trabalho, const QString& pasta, const QString& ano, const QString& mes,
                           QString* falha)
{
    const QDir destino(pasta);
    if (!QDir().mkpath(pasta)) {
        if (falha)
            *falha = pasta;
        return false;
    }
    for (const QString& nome : arquivosCompetenciaSIM(ano, mes)) {
        const QString caminho = destino.filePath(nome);
        if (QFileInfo::exists(caminho) && !QFile::remove(caminho)) {
            if (falha)
                *falha = caminho;
            return false;
        }
    }
    const QDir origem(trabalho);
    for (const QString& nome : origem.entryList(QDir::Files, QDir::Name)) {
        const QString alvo = destino.filePath(nome);
        if ((QFileInfo::exists(alvo) && !QFile::remove(alvo)) || !QFile::copy(origem.filePath(nome), alvo)) {
            if (falha)
                *falha = alvo;
            return false;
        }
    }
    return true;
}

FimIntegracao processaSIMIntegracao(const ContextoGeracao& ctx, TDmIntegra& dm, const ParametrosIntegracaoSIM& p,
                                    const SaidasIntegracao& saidas)
{
    // The competence's error file, started anew (put in place when the run ends).
    ErrosSIM arquivoErros(ErrosSIM::caminho(ctx.env.root, p.ano, p.mes));
    struct Concluir
    {
        ErrosSIM& a;
        ~Concluir()
        {
            try {
                a.concluir();
            } catch (...) {
                // the run's own outcome is what the operator sees
            }
        }
    } concluir{arquivoErros};

    if (FuncaoGeral::SituacaoCompetencia(FuncaoGeral::DbCtx{ctx.tx, ctx.env}, p.ano + p.mes) != u"CONTABILIZADA") {
        mensagem(ctx, data::kAppTitle, QStringLiteral("A competência selecionada ainda não está contabilizada."),
                 data::MessageSink::Icon::Information);
        return FimIntegracao::NaoContabilizada;
    }
    dm.cdsErroAGENTES.emptyDataset();
    AnalisadorSIM& analisador = ctx.analisador;
    analisador.fano = p.ano;
    analisador.fmes = p.mes;
    analisador.fdiretorio = p.pasta;
    analisador.progresso = ctx.progresso;
    QString msg;
    if (!analisador.VerificaMesAnterior(p.ano, p.mes, p.codmun, msg)) {
        mensagem(ctx, QStringLiteral("Dodid - Folha de Pagamento"), msg, data::MessageSink::Icon::Information);
        return FimIntegracao::MesAnterior;
    }

    analisador.LimparComp(p.mes, p.ano);
    const QString trabalho = QDir(ctx.env.root).filePath(QStringLiteral("temp/SIM"));
    analisador.fdiretorio = trabalho;
    QDir pastaTrabalho(trabalho);
    if (pastaTrabalho.exists())
        for (const QString& nome : pastaTrabalho.entryList(QDir::Files))
            pastaTrabalho.remove(nome);
    dm.erros.limpar();

    ParametrosIntegracao pi;
    pi.ano = p.ano;
    pi.mes = p.mes;
    pi.codmun = p.codmun;
    pi.caminho = trabalho;
    pi.tipoOrg = p.prefeitura ? QStringLiteral("1") : QStringLiteral("2");
    pi.diaNormal = p.diaNormal;
    pi.diaComplementar = p.diaComplementar;
    pi.diaDecimo = p.diaDecimo;
    {
        // The five read what they share once.
        LeiturasIntegracao leituras;
        const ContextoIntegracao ci{ctx.tx, ctx.env, dm, analisador, ctx.progresso, &leituras};
        GeraIRIntegracao(ci, pi);
        GeraAPIntegracao(ci, pi);
        GeraCRIntegracao(ci, pi);
        GeraFPIntegracao(ci, pi);
        GeraAFIntegracao(ci, pi);
    }

    // The dismissal, pensioner and benefit critiques, their findings also in the error list.
    {
        bool aviso = false;
        ParametrosCritica pc;
        pc.ano = p.ano;
        pc.mes = p.mes;
        pc.versao = p.versao;
        pc.codmun = p.codmun;
        pc.avisar = p.avisar;
        pc.prefeitura = p.prefeitura;
        const ContextoCritica cc{ctx.tx, ctx.env, ctx.env.root, ctx.progresso, ctx.env.hoje};
        CriticaSIM critica(cc, arquivoErros, pc, aviso);
        const ErroIntegracao erro = [&dm](const QString& matricula, const QString& nome, const QString& texto) {
            dm.insereErroAgente(matricula, nome, texto);
        };
        const QString integracao = QStringLiteral("S");
        if (p.gerarDS)
            critica.Critica_DS(nomeArquivoSIM(QStringLiteral("DS"), p.ano, p.mes), integracao, p.criticas, erro);
        critica.Critica_PN(nomeArquivoSIM(QStringLiteral("PN"), p.ano, p.mes), integracao, erro);
        critica.Critica_BS(nomeArquivoSIM(QStringLiteral("BS"), p.ano, p.mes), integracao, erro);
    }

    // The dismissals, benefits and pensioners of the integration, into the work folder.
    {
        ParametrosGeracao pg;
        pg.ano = p.ano;
        pg.mes = p.mes;
        pg.codmun = p.codmun;
        pg.versao = p.versao;
        pg.emissao = p.emissao;
        pg.prefeitura = p.prefeitura;
        pg.pasta = trabalho;
        const FonteGerador f{ctx.tx, ctx.env, ctx.progresso};
        if (p.gerarDS)
            processaDESLIG_AGPM(ctx, pg, pastaTrabalho.filePath(nomeArquivoSIM(QStringLiteral("DS"), p.ano, p.mes)),
                                true);
        geradores::gravarOuRemover(linhasBS(f, analisador, pg, true),
                                   pastaTrabalho.filePath(nomeArquivoSIM(QStringLiteral("BS"), p.ano, p.mes)));
        geradores::gravarOuRemover(linhasPN(f, analisador, pg, true),
                                   pastaTrabalho.filePath(nomeArquivoSIM(QStringLiteral("PN"), p.ano, p.mes)));
    }

    if (!dm.erros.vazia()) {
        if (saidas.mostrarErros)
            saidas.mostrarErros(dm, QStringLiteral("Relatórios de Inconsistências do SIM."));
        return FimIntegracao::Inconsistencias;
    }

    status(ctx, QStringLiteral("Status: Validando Arquivos"));
    if (!analisador.Analisar()) {
        if (saidas.imprimirErros)
            saidas.imprimirErros(relatorioErrosSIM(ctx.env.root));
        return FimIntegracao::Analise;
    }
    QString falha;
    if (!substituirArquivosSIM(trabalho, p.pasta, p.ano, p.mes, &falha)) {
        mensagem(ctx, data::kAppTitle,
                 QStringLiteral("Não foi possível substituir o arquivo ") + QDir::toNativeSeparators(falha) +
                     QStringLiteral(" na pasta do SIM. Os arquivos gerados continuam em ") +
                     QDir::toNativeSeparators(trabalho) + u'.',
                 data::MessageSink::Icon::Error);
        return FimIntegracao::Copia;
    }
    status(ctx, QStringLiteral("Arquivos gerados com sucesso"));
    mensagem(ctx, data::kAppTitle, QStringLiteral("Arquivos gerados com sucesso"), data::MessageSink::Icon::Information);
    const QString comp = p.ano + p.mes;
    if (db::scalar(ctx.tx, QStringLiteral("SELECT FIRST 1 1 FROM COMP_SIM WHERE COMP = :COMP"),
                   {{QStringLiteral("COMP"), comp}})
            .isNull()) {
        ctx.tx.execute(QStringLiteral("INSERT INTO COMP_SIM (CODIGO, COMP) VALUES (NULL, :COMP)"),
                       {{QStringLiteral("COMP"), comp}});
        ctx.tx.commitRetaining();
    }
    return FimIntegracao::Concluida;
}

} // namespace sim
