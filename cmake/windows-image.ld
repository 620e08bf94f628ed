/* Added to ld's own script for the Windows image: the unwind data joins the
   read-only data, so that it takes no section, and no 512-byte block of the
   file, of its own. The function table stays in .pdata, where the loader
   finds it by that name. */
SECTIONS
{
  .rdata BLOCK(__section_alignment__) :
  {
    *(.rdata)
    *(SORT(.rdata$*))
    KEEP(*(.xdata*))
  }
}
INSERT AFTER .data;
