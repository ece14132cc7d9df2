-- A small demo shop on top of schema.sql: the firm, its dictionaries, a few
-- dozen products with stock, prices and a running promotion, customers, and
-- the exchange's settings. scripts/demo.sh loads it with psql, giving the
-- variables katalog (the demo's local folder), ftp_host, ftp_port, ftp_user,
-- ftp_haslo and ftp_folder.
set client_encoding to 'UTF8';

-- The database's serial number, which the shop's orders must carry.
insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('BazaDanych', 'NrSeryjny', 'DEMO-1');

-- The own firm (the system parameters' group "Firma"), a shop of no network:
-- its shop number 0 is the one in every exchange file's name.
insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values
  ('Firma', 'Nazwa1', 'Sklep Pod Lipami'),
  ('Firma', 'Nazwa2', 'sp. z o.o.'),
  ('Firma', 'Ulica', 'ul. Ogrodowa 12'),
  ('Firma', 'Kod', '60-101'),
  ('Firma', 'Miasto', 'Poznań'),
  ('Firma', 'EMail', 'sklep@podlipami.example'),
  ('Firma', 'Telefon', '61 555 01 20'),
  ('Firma', 'Fax', '61 555 01 21'),
  ('Firma', 'Bank', 'Bank Spółdzielczy w Poznaniu'),
  ('Firma', 'Konto', '12 3456 7890 1234 5678 9012 3456'),
  ('Firma', 'NIP', '781-000-12-34'),
  ('Firma', 'NrSklepu', '0');

-- Dictionaries.
insert into Vat (Stawka) values (2300), (800), (500), (0), (-1);
insert into JM (JMId, Nazwa, Precyzja) overriding system value values
  (1, 'szt', 0), (2, 'kg', 3), (3, 'l', 2), (4, 'opak', 0);
-- The fixed payment forms are the program's own (0-4); these follow them.
insert into FormaPlatnosci (FormaPlat, Tekst) values (5, 'Przelew 14 dni'), (6, 'Płatność przy odbiorze');
insert into Waluta (WalId, Symbol, Kod, Nazwa, Kurs, Znaczenie, Aktywny) overriding system value values
  (1, 'zł', 'PLN', 'złoty polski', 1, 0, 1),
  (2, '€', 'EUR', 'euro', 4.3215, 0, 1),
  (3, '$', 'USD', 'dolar amerykański', 3.9870, 0, 1),
  (4, 'Fr', 'CHF', 'frank szwajcarski', 4.5120, 0, 0);
insert into Magazyn (MagId, Nazwa) overriding system value values (1, 'Magazyn główny'), (2, 'Sklep - sala sprzedaży');
-- Passwords "jan" and "anna", in the enciphered form the log-in compares.
insert into Uzytkownik (UzId, Identyfikator, Nazwisko, NrKasjera, Aktywny, Haslo) overriding system value values
  (2, 'JAN', 'Jan Kowalski', 2, 1, '122193202098070032053129'),
  (3, 'ANNA', 'Anna Wiśniewska', 3, 1, '174200036000193079015105');
insert into Uprawnienie (UzId, Rodzaj) values (2, 60), (3, 60);

-- The assortment tree: "Żywność" holds three assortments, "Chemia" is a leaf.
insert into Asort (AsId, Nazwa) overriding system value values
  (1, 'Żywność'), (2, 'Pieczywo'), (3, 'Nabiał'), (4, 'Napoje'), (5, 'Chemia');
insert into Zasob (Tabela, Id, Typ, Sciezka) values
  (1052, 2, 'TREE_PARENT', '1'), (1052, 3, 'TREE_PARENT', '1'), (1052, 4, 'TREE_PARENT', '1');

-- Categories with their parameters, and a product group over them.
insert into Kategoria (KatId, Nazwa) overriding system value values
  (1, 'Artykuły spożywcze'), (2, 'Napoje'), (3, 'Chemia gospodarcza');
insert into Parametr (ParId, Nazwa, TypPar, WartMin, WartMax) overriding system value values
  (1, 'Pojemność [ml]', 1, 0, 5000),
  (2, 'Smak', 0, 0, 0),
  (3, 'Opakowanie', 0, 0, 0);
insert into ParWartosc (ParId, Wartosc, KolejnoscListy, Tekst) values
  (2, 1, 1, 'naturalny'), (2, 2, 2, 'jabłkowy'), (2, 3, 3, 'pomarańczowy'),
  (3, 1, 1, 'butelka'), (3, 2, 2, 'karton'), (3, 3, 3, 'puszka');
insert into KatParam (KatId, ParId, Kolejnosc, WartDom) values
  (2, 1, 1, 1000), (2, 2, 2, 1), (2, 3, 3, 1), (3, 1, 1, 500);
insert into GrupaTow (GrId, Nazwa, Opis) overriding system value values
  (1, 'Soki w kartonie', 'Napoje o smaku owocowym w kartonach');
insert into GrWartosc (GrId, ParId, Wartosc) values (1, 2, 2), (1, 2, 3), (1, 3, 2);
insert into Zasob (Tabela, Id, Typ, Sciezka) values
  (1011, 1, 'TowaryBezKategorii', '0'), (1011, 1, 'Kategorie000000000', '2');

insert into Artykul (ArtId, Nazwa, ArtNazwa) overriding system value values
  (1, 'Mleko', 'Mleko'), (2, 'Sok', 'Sok owocowy');

-- Contractors: customers of the shop (some with a loyalty card), a producer
-- and a supplier.
insert into Kontrahent (KontrId, Nazwa, Skrot, Ulica, Kod, Miasto, Telefon, EMail, NIP, Odbiorca, Staly,
                        Producent, Dostawca, KodKarty, Aktywny, Zmiana) overriding system value values
  (1, 'Maria Nowak', 'Nowak M.', 'ul. Lipowa 3', '60-102', 'Poznań', '600 100 200', 'maria.nowak@example.pl', '',
   1, 1, 0, 0, '2900000000017', 1, localtimestamp(3)),
  (2, 'Piotr Zieliński', 'Zieliński P.', 'os. Słoneczne 14/2', '61-001', 'Poznań', '601 200 300',
   'p.zielinski@example.pl', '', 1, 1, 0, 0, '2900000000024', 1, localtimestamp(3)),
  (3, 'Katarzyna Wójcik', 'Wójcik K.', 'ul. Polna 8', '62-020', 'Swarzędz', '602 300 400', 'kwojcik@example.pl', '',
   1, 0, 0, 0, '', 1, localtimestamp(3)),
  (4, 'Hurtownia Smaków s.c.', 'Hurt. Smaków', 'ul. Fabryczna 1', '60-300', 'Poznań', '61 444 55 66',
   'biuro@smaki.example', '779-111-22-33', 1, 0, 0, 0, '', 1, localtimestamp(3)),
  (5, 'Mleczarnia Łąkowa', 'Mleczarnia', 'ul. Łąkowa 5', '64-100', 'Leszno', '65 520 10 10',
   'kontakt@lakowa.example', '697-000-11-22', 0, 0, 1, 0, '', 1, localtimestamp(3)),
  (6, 'Dostawy Wielkopolska sp. z o.o.', 'Dost. Wlkp.', 'ul. Składowa 9', '62-080', 'Tarnowo Podgórne',
   '61 811 22 33', 'zamowienia@dostawy.example', '777-222-33-44', 0, 0, 0, 1, '', 1, localtimestamp(3));
insert into KontrOpis (KontrId, Znaczenie, Tekst) values
  (1, 70, 'PL'), (2, 70, 'PL'), (3, 70, 'PL'), (4, 70, 'PL'), (4, 71, 'Tomasz Lis'), (4, 72, '61 444 55 67');

-- Products: name, short name, unit, VAT rate, retail price, category,
-- assortment, article; the code follows from the product's number, the
-- other price levels and the purchase price from the retail price.
insert into Towar (TowId, Nazwa, Skrot, Kod, JMId, Stawka, CenaDet, CenaHurt, CenaNoc, CenaDod, CenaEw, KatId, AsId,
                   ArtId, Producent, Aktywny, Zmiana) overriding system value
select n, nazwa, skrot, '590123400' || lpad(n::text, 4, '0'), jm, stawka, cena, round(cena * 0.9, 2),
       round(cena * 1.1, 2), round(cena * 0.95, 2), round(cena * 0.7, 2), kat, asort, art,
       case when art = 1 then 5 end, 1, localtimestamp(3)
  from (values
    (1, 'Chleb razowy 500 g', 'Chleb raz.', 1, 500, 4.49, 1, 2, null),
    (2, 'Chleb pszenny krojony 600 g', 'Chleb psz.', 1, 500, 3.99, 1, 2, null),
    (3, 'Bułka kajzerka', 'Kajzerka', 1, 500, 0.59, 1, 2, null),
    (4, 'Bagietka francuska', 'Bagietka', 1, 500, 2.99, 1, 2, null),
    (5, 'Rogal maślany', 'Rogal', 1, 500, 1.79, 1, 2, null),
    (6, 'Chałka z kruszonką', 'Chałka', 1, 500, 5.49, 1, 2, null),
    (7, 'Mleko 3,2% 1 l', 'Mleko 3,2', 3, 500, 3.59, 1, 3, 1),
    (8, 'Mleko 2% 1 l', 'Mleko 2%', 3, 500, 3.29, 1, 3, 1),
    (9, 'Mleko bez laktozy 1 l', 'Mleko b.l.', 3, 500, 4.99, 1, 3, 1),
    (10, 'Ser żółty gouda', 'Gouda', 2, 500, 32.90, 1, 3, null),
    (11, 'Twaróg półtłusty 250 g', 'Twaróg', 1, 500, 4.79, 1, 3, null),
    (12, 'Jogurt naturalny 400 g', 'Jogurt nat.', 1, 500, 3.49, 1, 3, null),
    (13, 'Masło ekstra 200 g', 'Masło', 1, 500, 7.99, 1, 3, null),
    (14, 'Śmietana 18% 400 g', 'Śmietana', 1, 500, 4.29, 1, 3, null),
    (15, 'Kefir 400 g', 'Kefir', 1, 500, 2.89, 1, 3, null),
    (16, 'Sok jabłkowy 1 l', 'Sok jabł.', 3, 500, 4.99, 2, 4, 2),
    (17, 'Sok pomarańczowy 1 l', 'Sok pom.', 3, 500, 5.49, 2, 4, 2),
    (18, 'Sok wielowocowy 1 l', 'Sok wielow.', 3, 500, 5.29, 2, 4, 2),
    (19, 'Woda mineralna 1,5 l', 'Woda 1,5', 1, 500, 1.99, 2, 4, null),
    (20, 'Woda gazowana 0,5 l', 'Woda gaz.', 1, 500, 1.49, 2, 4, null),
    (21, 'Napój cytrynowy 0,5 l', 'Napój cytr.', 1, 2300, 3.29, 2, 4, null),
    (22, 'Herbata czarna 100 tor.', 'Herbata', 4, 2300, 11.99, 1, 1, null),
    (23, 'Kawa mielona 500 g', 'Kawa miel.', 4, 2300, 24.99, 1, 1, null),
    (24, 'Cukier biały 1 kg', 'Cukier', 2, 500, 4.19, 1, 1, null),
    (25, 'Mąka pszenna 1 kg', 'Mąka', 2, 500, 3.69, 1, 1, null),
    (26, 'Makaron świderki 500 g', 'Makaron', 4, 500, 4.49, 1, 1, null),
    (27, 'Ryż długoziarnisty 1 kg', 'Ryż', 2, 500, 6.99, 1, 1, null),
    (28, 'Olej rzepakowy 1 l', 'Olej', 3, 500, 8.99, 1, 1, null),
    (29, 'Płyn do naczyń 1 l', 'Płyn nacz.', 3, 2300, 7.49, 3, 5, null),
    (30, 'Proszek do prania 2 kg', 'Proszek', 4, 2300, 29.99, 3, 5, null),
    (31, 'Mydło w płynie 500 ml', 'Mydło', 1, 2300, 6.49, 3, 5, null),
    (32, 'Papier toaletowy 8 rolek', 'Papier toal.', 4, 2300, 12.99, 3, 5, null),
    (33, 'Ręczniki papierowe 2 rolki', 'Ręczniki', 4, 2300, 6.99, 3, 5, null),
    (34, 'Worki na śmieci 35 l', 'Worki 35', 4, 2300, 4.99, 3, 5, null),
    (35, 'Gąbki kuchenne 5 szt.', 'Gąbki', 4, 2300, 3.49, 3, 5, null),
    (36, 'Torba ekologiczna', 'Torba', 1, 2300, 1.00, null, null, null)
  ) as t (n, nazwa, skrot, jm, stawka, cena, kat, asort, art);
-- The drinks' parameter values.
insert into TowWartosc (TowId, ParId, Wartosc) values
  (16, 1, 1000), (16, 2, 2), (16, 3, 2), (17, 1, 1000), (17, 2, 3), (17, 3, 2), (18, 1, 1000), (18, 2, 1),
  (18, 3, 2), (19, 1, 1500), (19, 2, 1), (19, 3, 1), (20, 1, 500), (20, 2, 1), (20, 3, 1), (21, 1, 500),
  (21, 2, 1), (21, 3, 3);

-- Stock: every product in the main warehouse, most also on the shop floor.
insert into Istw (MagId, TowId, StanMag, CenaMag, StanMin, StanMax)
select 1, TowId, 20 + (TowId * 7) % 80, CenaEw, 10, 200 from Towar;
insert into Istw (MagId, TowId, StanMag, CenaMag, StanMin, StanMax)
select 2, TowId, (TowId * 3) % 25, CenaEw, 5, 50 from Towar where TowId % 4 <> 0;

-- A running promotion of the sale prices for a week, on the juices and the
-- coffee.
insert into HarmWpis (HarmId, HarmTyp, Nazwa, Aktywny, Zmiana, WaznyOd, WaznyDo) overriding system value values
  (1, 1, 'Promocja tygodnia', 1, localtimestamp(3), date_trunc('day', localtimestamp(3)) - interval '1 day',
   date_trunc('day', localtimestamp(3)) + interval '7 days');
insert into HarmCeny (HarmId, TowId, CenaDet, CenaHurt, CenaDod, CenaNoc)
select 1, TowId, round(CenaDet * 0.8, 2), CenaHurt, CenaDod, CenaNoc from Towar where TowId in (16, 17, 18, 23);

-- The exchange, as its configuration pages store it: export every minute
-- (the least the pages allow) into the exchange folder, sent to the FTP
-- server; every two minutes (the import's least) the shop's order files
-- ("imp_dok_0000_*.xml", code page 1250 as the export's) are fetched from the
-- same FTP folder into the same exchange folder, where a reject file waits
-- for the next export to send it; every change of an order's status goes
-- back to the shop as a confirmation with the next export.
insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values
  ('SklepInternetowy', 'KatExportu', :'katalog' || '/wymiana'),
  ('SklepInternetowy', 'KatImportu', :'katalog' || '/wymiana'),
  ('SklepInternetowy', 'KatArchiwum', :'katalog' || '/archiwum'),
  ('SklepInternetowy', 'KatStanow', :'katalog' || '/stan'),
  ('SklepInternetowy', 'CoIleEksport', '1'),
  ('SklepInternetowy', 'CoIleImport', '2'),
  ('SklepInternetowy', 'WykonujImport', '1'),
  ('SklepInternetowy', 'RodzWysPotw', '2'),
  ('SklepInternetowy', 'PolskieZnaki', '0'),
  ('SklepInternetowy', 'SeparatorD', '.'),
  ('SklepInternetowy', 'EkspCenyNetto', '0'),
  ('SklepInternetowy', 'EkspCeny2Miejsca', '1'),
  ('SklepInternetowy', 'EksportTowarow', '1'),
  ('SklepInternetowy', 'EksportKontrahentow', '1'),
  ('SklepInternetowy', 'WysylacOdbiorcy', '1'),
  ('SklepInternetowy', 'WysylacStali', '1'),
  ('SklepInternetowy', 'WysylacProducenci', '1'),
  ('SklepInternetowy', 'RodzajWysylanychT', '0'),
  ('SklepInternetowy', 'WyslijNaFTP', '1'),
  ('SklepInternetowy', 'HostFTP', :'ftp_host'),
  ('SklepInternetowy', 'PortFTP', :'ftp_port'),
  ('SklepInternetowy', 'UserFTP', :'ftp_user'),
  ('SklepInternetowy', 'HasloFTP', :'ftp_haslo'),
  ('SklepInternetowy', 'FolderFTP', :'ftp_folder'),
  ('SklepInternetowy', 'TrybPasywnyFTP', '1'),
  ('SklepInternetowy', 'KopiaDoArchiwum', '1'),
  ('SklepInternetowy', 'LimitEksp', '20');

-- Rows above carry their own ids: every identity goes on after the highest.
do $$
declare
  k record;
begin
  for k in select c.relname as tabela, a.attname as kolumna
             from pg_attribute a join pg_class c on c.oid = a.attrelid
            where a.attidentity <> '' and c.relnamespace = current_schema()::regnamespace loop
    execute format('select setval(pg_get_serial_sequence(%L, %L), coalesce(max(%I), 0) + 1, false) from %I',
                   k.tabela, k.kolumna, k.kolumna, k.tabela);
  end loop;
end $$;
