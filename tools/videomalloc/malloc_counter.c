/*
 * Defines the allocation functions in place of the C library's, adding one to a shared atomic
 * counter before forwarding to glibc's __libc_ entry points. Calling malloc itself there would
 * recurse without end. Failed requests count too, and free is left alone.
 */
#define _GNU_SOURCE
#include <stddef.h>
#include <stdatomic.h>
#include <errno.h>
extern void* __libc_malloc(size_t); extern void* __libc_calloc(size_t,size_t); extern void* __libc_realloc(void*,size_t);
extern void* __libc_memalign(size_t,size_t);
// Counts every libc allocation of the process; the program reads the count through dlsym.
atomic_long xp_count;
void* malloc(size_t n){ atomic_fetch_add(&xp_count,1); return __libc_malloc(n);} 
void* calloc(size_t a,size_t b){ atomic_fetch_add(&xp_count,1); return __libc_calloc(a,b);} 
void* realloc(void*p,size_t n){ atomic_fetch_add(&xp_count,1); return __libc_realloc(p,n);} 
void* memalign(size_t a,size_t n){ atomic_fetch_add(&xp_count,1); return __libc_memalign(a,n);} 
void* aligned_alloc(size_t a,size_t n){ atomic_fetch_add(&xp_count,1); return __libc_memalign(a,n);} 
// Reports failure through its return value, as POSIX specifies.
int posix_memalign(void**p,size_t a,size_t n){ atomic_fetch_add(&xp_count,1); *p=__libc_memalign(a,n); return *p?0:ENOMEM;} 
