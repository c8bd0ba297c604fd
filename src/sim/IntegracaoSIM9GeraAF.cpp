// AF (959): each agent's items summed by payroll and item (type, organ, unit, CPF, entry,
// relation, act and item code), written for the payrolls with budgetary credits in cdsFP. Takes
// the items' walk (stage 2), the register (stage 3), the advances and FP's cdsFP; writes AF.

#include "sim/IntegracaoSIMEtapas.h"

#include "platform/dataset/ClientDataset.h"

#include <QDir>

#include <deque>

namespace sim {

namespace integracao_detail {

// A record set's layout as RegistroSIM takes it, into the empty `layout`: an amount field, which
// GeraLinha writes with two decimals and a point and unpadded, becomes a number field of no
// width that holds that text (written as it is).
void layoutComValorEmTexto(const ds::Dataset& d, ds::ClientDataset& layout)
{
    for (int i = 0; i < d.fieldCount(); ++i) {
        const ds::Field& f = d.field(i);
        const bool valor = f.kind() == ds::FieldKind::Numeric;
        ds::FieldDef def;
        def.name = f.name();
        def.kind = ds::FieldKind::Text;
        def.size = valor ? 0 : f.size();
        def.tag = valor ? TDmIntegra::kNumero : f.tag();
        layout.addField(def);
    }
    layout.createDataset();
}

} // namespace integracao_detail

void GeraAFIntegracao(const ContextoIntegracao& c, const ParametrosIntegracao& pIn)
{
    const ParametrosIntegracao p = comDias(pIn);
    QDir().mkpath(p.caminho);
    c.dm.cdsAF.emptyDataset();
    LeiturasIntegracao::Dados proprias({ItensCompetencia::kAgentes});
    LeiturasIntegracao::Dados& lidas = leituras(c, p, proprias);
    const Setores220 setores(c, p.ano);
    const Eventos eventos(c);
    const MatriculasO& classeO = lidas.matriculasO(c, p);
    const QHash<QString, Adiantamento>& adiant = lidas.adiantamentos13(c, p);
    const TabelasItens& tabelas = lidas.itens(c, p, ItensCompetencia::kAgentes);
    CadastroAgentes& cadastro = lidas.agentes(c);

    // A line's key fields (payroll type, organ, unit, emission date, CPF, form of entry, relation,
    // act, item: each cut to its width, so a few characters) as the set of keys holds them (made
    // upper case, each followed by the separator), and as written only when they differ from the
    // key's (in one shared text, after their lengths); the hours (among the distinct ones), the
    // later row's class and the sum: a small record each.
    enum { kTpFol, kOrgao, kUnidade, kEmissao, kCpf, kIngresso, kVinculo, kAto, kItem, kChaves };
    // A text the key holds as it is: ASCII with no small letter and no separator.
    const auto comoNaChave = [](QStringView t) {
        return std::all_of(t.cbegin(), t.cend(), [](QChar ch) {
            return ch.unicode() < 0x80 && !(ch >= u'a' && ch <= u'z') && ch != kSep;
        });
    };
    constexpr quint32 kNaChave = std::numeric_limits<quint32>::max();
    struct Registro
    {
        quint32 chave;            // where the set of keys holds it
        quint32 texto = kNaChave; // where its fields start in `textos`, when the key does not hold them as they are
        quint32 horas = 0;        // in `horas`
        QChar classe;
        Currency valor;
    };
    std::deque<Registro> registros; // grows in pieces: no copy of them all as it grows
    sys::ChavesEscritas chaves;     // the municipality's code is the same in every key: left out
    QString textos;
    std::vector<QString> horas;
    QHash<QString, quint32> numerosHoras;
    // The fields of a record into `campos` (their texts kept from record to record).
    const auto partes = [&](const Registro& r, std::array<QString, kChaves>& campos) {
        if (r.texto != kNaChave) {
            qsizetype inicio = qsizetype(r.texto) + kChaves;
            for (int j = 0; j < kChaves; ++j) {
                const qsizetype tamanho = textos.at(qsizetype(r.texto) + j).unicode();
                campos[std::size_t(j)] = textos.mid(inicio, tamanho);
                inicio += tamanho;
            }
            return;
        }
        const QByteArrayView chave = chaves.chave(r.chave);
        const char separador = char(kSep.unicode());
        qsizetype inicio = 0;
        for (QString& campo : campos) {
            const qsizetype fim = chave.indexOf(separador, inicio);
            campo.truncate(0);
            campo.append(QLatin1StringView(chave.sliced(inicio, fim - inicio)));
            inicio = fim + 1;
        }
    };
    {
        // In the order of sector, registration, payroll letter, item and class (then bond type).
        using I = ItensCompetencia;
        const ItensCompetencia& itens = tabelas.todos();
        const std::vector<EventoDoItem> doItem = eventosDosItens(p, eventos, itens);
        OrgaosDosItens orgaos(setores, itens);
        std::vector<QString> emissoes; // by payroll type's number
        for (const QString& tp : tabelas.tiposFolha())
            emissoes.push_back(dataEmissao(p, tp));
        std::vector<QChar> classes; // the class's first character (none for an empty class)
        for (quint32 classe = 0; classe < itens.distintos(I::kClasse); ++classe) {
            const QString t = itens.valor(I::kClasse, classe).trimmed();
            classes.push_back(t.isEmpty() ? QChar() : t.at(0));
        }
        // Whether a registration (by its place) has class-"O" items: -1 not asked yet.
        std::vector<qint8> comClasseO(itens.distintos(I::kMatricula), -1);
        QByteArray k;
        PercursoItens leitura(c, itens, I::kAgentes,
                              QStringLiteral("Analisando dados dos agentes públicos da folha Registro "));
        // The registration of the row before, whole and from its second character on (rows of a
        // bond come together).
        std::optional<quint32> matriculaAnterior;
        QString cdmatricul, mat;
        const I::Linha* l = nullptr;
        while (leitura.next(l)) {
            if (!tabelas.pago(*l))
                continue;
            const EventoDoItem& doEvento = doItem[l->postos[I::kItem]];
            const Evento& e = doEvento.evento;
            const TabelasItens::Item& t = tabelas.item(*l);
            if (t.grupo == u"DA" && t.subgrupo == u"DD" && e.infTcm == u"N")
                continue;
            const quint32 m = l->postos[I::kMatricula];
            if (matriculaAnterior != m) {
                matriculaAnterior = m;
                cdmatricul = itens.valor(I::kMatricula, m);
                mat = itens.texto(*l, I::kMat);
            }
            const bool receita = t.tipo == u"R";
            const quint32 tipo = tabelas.numeroTipoFolha(*l);
            const QString& tp = tabelas.tiposFolha()[tipo];
            const auto& [orgao, unidade] = orgaos.de(orgaos.numero(*l));
            qint8& temO = comClasseO[m];
            if (temO < 0)
                temO = classeO.contains(cdmatricul.trimmed().mid(1)) ? 1 : 0;
            for (const DadosVinculo& d : cadastro.vinculos(QStringView(mat).left(7))) {
            if (!temO && d.setorInf == u"N")
                continue;
            if (!receita && e.cprov == u"DT")
                continue;
            Currency valor = l->valor;
            if (receita && e.cprov == u"DS")
                valor -= adiant.value(matricula7(cdmatricul.trimmed())).df;
            else if (receita && e.cprov == u"DP")
                valor -= adiant.value(matricula7(cdmatricul.trimmed())).todas;
            const QStringView partes[kChaves] = {QStringView(tp).left(2),
                                                 QStringView(orgao).left(2),
                                                 QStringView(unidade).left(2),
                                                 emissoes[tipo],
                                                 QStringView(d.cpf).left(11),
                                                 QStringView(d.ingresso).left(1),
                                                 QStringView(d.vinculo).left(1),
                                                 QStringView(d.ato).left(10),
                                                 QStringView(doEvento.codigo).left(4)};
            k.truncate(0);
            for (const QStringView parte : partes)
                anexarChave(k, parte);
            const sys::ChavesEscritas::Numerada numerada = chaves.numerar(k);
            if (numerada.nova) {
                Registro r;
                r.chave = numerada.posicao;
                if (!std::all_of(std::cbegin(partes), std::cend(partes), comoNaChave)) {
                    r.texto = quint32(textos.size());
                    for (const QStringView parte : partes)
                        textos += QChar(char16_t(parte.size()));
                    for (const QStringView parte : partes)
                        textos += parte;
                }
                auto h = numerosHoras.constFind(d.horas);
                if (h == numerosHoras.cend()) {
                    h = numerosHoras.insert(d.horas, quint32(horas.size()));
                    horas.push_back(d.horas);
                }
                r.horas = *h;
                registros.push_back(r);
            }
            Registro& reg = registros[numerada.numero];
            reg.valor += valor;
            // The later row's class (none for a deduction).
            reg.classe = receita ? classes[l->postos[I::kClasse]] : QChar();
            }
        }
    }

    // The payrolls with budgetary credits in cdsFP (their organ, unit and type as a key).
    QSet<QByteArray> folhasOrc;
    QByteArray k;
    ds::Dataset& fp = c.dm.cdsFP;
    for (fp.first(); !fp.eof(); fp.next())
        if (campo(fp, "DTA_COM") == p.ano + p.mes && fp.fieldByName(QStringLiteral("VLR_ORC")).asCurrency() > Currency()) {
            k.truncate(0);
            for (const char* nome : {"COD_ORG", "COD_UND", "TP_FOL"})
                anexarChave(k, campo(fp, nome));
            folhasOrc.insert(k);
        }

    // Each record with a positive sum in such a payroll is filled over cdsAF's own fields (cdsAF
    // has no checks before a post, and ends empty as before) and written.
    ds::ClientDataset layout;
    layoutComValorEmTexto(c.dm.cdsAF, layout);
    RegistroSIM linhaAF(layout);
    const int tpDoc = linhaAF.indice("TP_DOC"), codMun = linhaAF.indice("COD_MUN"), exeOrc = linhaAF.indice("EXE_ORC"),
              codOrg = linhaAF.indice("COD_ORG"), codUnd = linhaAF.indice("COD_UND"),
              dtaCom = linhaAF.indice("DTA_COM"), tpFol = linhaAF.indice("TP_FOL"), dtaEmi = linhaAF.indice("DTA_EMI"),
              numCpf = linhaAF.indice("NUM_CPF"), frmIng = linhaAF.indice("FRM_ING"),
              codVinc = linhaAF.indice("COD_VINC"), numExp = linhaAF.indice("NUM_EXP"),
              codItn = linhaAF.indice("COD_ITN"), vlrItn = linhaAF.indice("VLR_ITN"),
              claItn = linhaAF.indice("CLA_ITN"), dtaRef = linhaAF.indice("DTA_REF"), chMen = linhaAF.indice("CH_MEN");
    const QString competencia = p.ano + p.mes;
    linhaAF.guardar(tpDoc, u"959");
    linhaAF.guardar(codMun, p.codmun);
    linhaAF.guardar(exeOrc, QString(p.ano + QStringLiteral("00")));
    linhaAF.guardar(dtaCom, competencia);
    linhaAF.guardar(dtaRef, competencia);
    Arquivo arquivo(arquivoIntegracao(p.caminho, QStringLiteral("AF"), p.ano, p.mes), false);
    Progresso escrita{c.progresso, QStringLiteral("Gerando dados das folhas de pagamento Registro "),
                      int(registros.size())};
    std::array<QString, kChaves> campos;
    QString texto;
    int n = 0;
    for (const Registro& r : registros) {
        escrita.passo(++n);
        if (!(r.valor > Currency()))
            continue;
        partes(r, campos);
        k.truncate(0);
        for (const int j : {kOrgao, kUnidade, kTpFol})
            anexarChave(k, campos[std::size_t(j)]);
        if (!folhasOrc.contains(k))
            continue;
        linhaAF.guardar(codOrg, campos[kOrgao]);
        linhaAF.guardar(codUnd, campos[kUnidade]);
        linhaAF.guardar(tpFol, campos[kTpFol]);
        linhaAF.guardar(dtaEmi, campos[kEmissao]);
        linhaAF.guardar(numCpf, campos[kCpf]);
        linhaAF.guardar(frmIng, campos[kIngresso]);
        linhaAF.guardar(codVinc, campos[kVinculo]);
        linhaAF.guardar(numExp, campos[kAto]);
        linhaAF.guardar(codItn, campos[kItem]);
        linhaAF.guardar(vlrItn, r.valor.roundedTo(2).toString(2));
        linhaAF.guardar(claItn, r.classe.isNull() ? QStringView() : QStringView(&r.classe, 1));
        linhaAF.guardar(chMen, horas[r.horas]);
        linhaAF.linha(texto);
        arquivo.escrever(texto);
    }
    arquivo.concluir();
}

} // namespace sim
