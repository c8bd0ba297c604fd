// IR (954): the month's item codes with their events' court data, those the history does not
// hold yet. Takes the items' codes (stage 2) and the events; writes the IR file.

#include "sim/IntegracaoSIMEtapas.h"

#include <QDir>

namespace sim {

void GeraIRIntegracao(const ContextoIntegracao& c, const ParametrosIntegracao& p)
{
    QDir().mkpath(p.caminho);
    ds::Dataset& cds = c.dm.cdsIR;
    c.dm.cdsIR.emptyDataset();
    // The run's shared reads first: their long reads then go on while the small ones are read.
    LeiturasIntegracao::Dados proprias;
    LeiturasIntegracao::Dados& lidas = leituras(c, p, proprias);
    const Eventos eventos(c);
    const QStringList& codigos = lidas.itensMes(c, p).codigos;
    // The item checks count each court code's events from one read.
    struct Contagem
    {
        TDmIntegra& dm;
        explicit Contagem(TDmIntegra& d) : dm(d) { dm.contarCodigosTcm(); }
        ~Contagem() { dm.esquecerCodigosTcm(); }
        Contagem(const Contagem&) = delete;
        Contagem& operator=(const Contagem&) = delete;
    } contagem(c.dm);
    Progresso leitura{c.progresso, QStringLiteral("Analisando dados dos Itens Remuneratórios  Registro "),
                      int(codigos.size())};
    for (int i = 0; i < codigos.size(); ++i) {
        leitura.passo(i + 1);
        const QString item = codigos.at(i).trimmed();
        const Evento e = eventos.de(item);
        const QString codigo = codigoItemIntegracao(p, e, item);
        if (!c.analisador.VerificaChaveIR(p.codmun, codigo))
            continue;
        cds.append();
        guardar(cds, "TP_DOC", QStringLiteral("954"));
        guardar(cds, "COD_MUN", p.codmun);
        guardar(cds, "COD_ITR", codigo);
        guardar(cds, "TP_ITR", e.tipo == u"+" ? QStringLiteral("R") : QStringLiteral("D"));
        guardar(cds, "DES_ITR", e.nome);
        guardar(cds, "TP_ALC", e.tAmparo);
        guardar(cds, "NUM_ALC", e.numAmparo);
        guardar(cds, "DTA_ALC", data8(e.dataAmparo));
        guardar(cds, "DTP_ALC", data8(e.dataPubliAmp));
        guardar(cds, "NUM_NOR", e.numDecreto);
        guardar(cds, "DTA_NOR", data8(e.dataDecreto));
        guardar(cds, "DTP_NOR", data8(e.dtaPubliDecreto));
        guardar(cds, "CLA_ITR", e.classificacao == u"B" ? QString() : e.classificacao);
        guardar(cds, "DTA_REF", p.ano + p.mes);
        cds.post();
    }
    Arquivo arquivo(arquivoIntegracao(p.caminho, QStringLiteral("IR"), p.ano, p.mes), true);
    Progresso escrita{c.progresso, QStringLiteral("Gerando dados dos Itens Remuneratórios Registro "), cds.recordCount()};
    int n = 0;
    for (cds.first(); !cds.eof(); cds.next()) {
        escrita.passo(++n);
        arquivo.escrever(GeraLinha(cds));
    }
    arquivo.concluir();
}

} // namespace sim
