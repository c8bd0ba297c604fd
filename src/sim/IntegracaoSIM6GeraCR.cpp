// CR (956): the concessions of items to the paid bonds, in sector, registration and item order.
// Takes the items' walk (stage 2) and the register (stage 3); writes the CR file.

#include "sim/IntegracaoSIMEtapas.h"

#include <QDir>

namespace sim {

void GeraCRIntegracao(const ContextoIntegracao& c, const ParametrosIntegracao& p)
{
    QDir().mkpath(p.caminho);
    c.dm.cdsCR.emptyDataset();
    LeiturasIntegracao::Dados proprias({ItensCompetencia::kConcessoes});
    LeiturasIntegracao::Dados& lidas = leituras(c, p, proprias);
    const Setores220 setores(c, p.ano);
    const Eventos eventos(c);
    const MatriculasO& classeO = lidas.matriculasO(c, p);
    const TabelasItens& tabelas = lidas.itens(c, p, ItensCompetencia::kConcessoes);
    CadastroAgentes& cadastro = lidas.agentes(c);
    using I = ItensCompetencia;
    const ItensCompetencia& itens = tabelas.todos();
    const std::vector<EventoDoItem> doItem = eventosDosItens(p, eventos, itens);
    OrgaosDosItens orgaos(setores, itens);
    // Whether a registration (second character on, by its place) has class-"O" items: -1 not
    // asked yet.
    std::vector<qint8> comClasseO(itens.distintos(I::kMat), -1);
    // The distinct sector, registration (second character on) and item of the paid bonds: the
    // items in that order, a row equal to the one kept before it left out.
    PercursoItens leitura(c, itens, I::kConcessoes,
                          QStringLiteral("Analisando dados das concessões de itens remuneratórios Registro "));
    geradores::ChavesEscritas chaves;
    QByteArray k;
    std::optional<std::array<quint32, 4>> anterior;
    QString mat; // the registration (second character on) of the row kept before
    // Each concession is filled over cdsCR's own fields (cdsCR has no checks before a post, and
    // ends empty as before), written when the history database does not hold it yet, and let go.
    RegistroSIM r(c.dm.cdsCR);
    const int tpDoc = r.indice("TP_DOC"), codMun = r.indice("COD_MUN"), exeOrc = r.indice("EXE_ORC"),
              codOrg = r.indice("COD_ORG"), codUnd = r.indice("COD_UND"), numCpf = r.indice("NUM_CPF"),
              frmIng = r.indice("FRM_ING"), codVinc = r.indice("COD_VINC"), numExpNom = r.indice("NUM_EXP_NOM"),
              codItn = r.indice("COD_ITN"), numExp = r.indice("NUM_EXP"), tpExp = r.indice("TP_EXP"),
              dtaExp = r.indice("DTA_EXP"), dtpExp = r.indice("DTP_EXP"), dtaRef = r.indice("DTA_REF");
    const QString exercicio = p.ano + QStringLiteral("00");
    r.guardar(tpDoc, u"956");
    r.guardar(codMun, p.codmun);
    r.guardar(exeOrc, exercicio);
    r.guardar(dtaRef, QString(p.ano + p.mes));
    // The history's concession keys, asked for at the first record; with none of the year no
    // record is looked up there.
    std::optional<bool> historicoVazio;
    ChaveAgente ka;
    QString texto;
    Arquivo arquivo(arquivoIntegracao(p.caminho, QStringLiteral("CR"), p.ano, p.mes), true);
    const I::Linha* l = nullptr;
    while (leitura.next(l)) {
        if (!tabelas.pago(*l))
            continue;
        const std::array<quint32, 4> linha{l->postos[I::kSecreta], l->postos[I::kSetor], l->postos[I::kMat],
                                           l->postos[I::kItem]};
        if (anterior == linha)
            continue;
        const std::optional<std::array<quint32, 4>> antes = anterior;
        anterior = linha;
        const auto& [orgao, unidade] = orgaos.de(orgaos.numero(*l));
        const QString& codigo = doItem[linha[3]].codigo;
        if (!antes || (*antes)[2] != linha[2])
            mat = itens.valor(I::kMat, linha[2]);
        qint8& temO = comClasseO[linha[2]];
        if (temO < 0)
            temO = classeO.contains(mat.trimmed()) ? 1 : 0;
        for (const DadosVinculo& d : cadastro.vinculos(mat)) {
            const QStringView cpf = QStringView(d.cpf).left(11);
            const QStringView ingresso = QStringView(d.ingresso).left(1);
            const QStringView vinculo = QStringView(d.vinculo).left(1);
            const QStringView ato = QStringView(d.ato).left(10);
            k.truncate(0);
            for (const QStringView parte : {QStringView(orgao).left(2), QStringView(unidade).left(2), ingresso, vinculo,
                                            cpf, ato, QStringView(codigo).left(4)})
                anexarChave(k, parte);
            if (chaves.contem(k))
                continue;
            if (!temO && d.setorInf == u"N")
                continue;
            chaves.inserir(k);
            r.guardar(codOrg, orgao);
            r.guardar(codUnd, unidade);
            r.guardar(numCpf, cpf);
            r.guardar(frmIng, ingresso);
            r.guardar(codVinc, vinculo);
            r.guardar(numExpNom, ato);
            r.guardar(codItn, codigo);
            r.guardar(numExp, ato);
            r.guardar(tpExp, d.tipoAto);
            r.guardar(dtaExp, d.dataAto);
            r.guardar(dtpExp, d.dataAto);
            if (!historicoVazio)
                historicoVazio = c.analisador.chaves().cr.isEmpty();
            if (!*historicoVazio) {
                ka = {r.valor(codMun), exercicio,         r.valor(codOrg),  r.valor(codUnd),
                      r.valor(numCpf), r.valor(frmIng), r.valor(codVinc), r.valor(numExp)};
                if (!c.analisador.VerificaChaveCR(ka, r.valor(codItn)))
                    continue;
            }
            r.linha(texto);
            arquivo.escrever(texto);
        }
    }
    arquivo.concluir();
}

} // namespace sim
